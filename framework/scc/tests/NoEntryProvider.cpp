// A library without the provider factory: the loader must pass it over.
extern "C" __attribute__((visibility("default"))) int NotAProvider()
{
    return 42;
}
