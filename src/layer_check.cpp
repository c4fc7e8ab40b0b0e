// The program of a layer check: it does nothing. Linking it with one layer's library whole
// proves that the layer calls nothing above it.
int main() { return 0; }
