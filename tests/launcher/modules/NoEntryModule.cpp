// A module that loads but lacks the interface's entry.
extern "C" __attribute__((visibility("default"))) int somethingElse() {
    return 0;
}
