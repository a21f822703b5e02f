#include <cstdio>

int main()
{
    std::puts("Tessarine: the desktop program is not built yet.");
    return 0;
}
