// Start-up of the template tests: the account client's slot, and the image
// converters that the frame system's root cursor needs.
#pragma once

#include "Engine/Gr/Img/Img.h"
#include "Ov/Account/Cli/AccountCli.h"

inline void AccountCliTemplateTestStaticInit() {
    AccountCliMsgStaticInit();
    ImgStaticInit();
}
