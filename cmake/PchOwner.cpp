// Built only to compile a precompiled header that test executables or libraries share.
int main() { return 0; }
