// Links one library whole against only what it declares; never run.
int main() { return 0; }
