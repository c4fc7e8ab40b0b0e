// A DLL on disk that the test DLL imports from by ordinal: the loader must bind imports that
// have no name, and release the library when the memory-loaded DLL goes.
extern "C" int HelperTwice(int value) { return 2 * value; }
