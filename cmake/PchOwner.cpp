// Built only to compile the precompiled header that the test executables share.
int main() { return 0; }
