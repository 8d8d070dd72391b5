#include "Ov/Main/Main.h"

int main(int, char**) {
    OvStaticInit();
    return 0;
}
