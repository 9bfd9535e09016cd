// tesselfix: keeps every box of an old layout and places the items that the
// changed graph adds.
#include "tesselfix/tesselfix_program.h"

int main(int argc, char **argv)
{
    return layout::tesselfix::tesselfixMain(argc, argv);
}
