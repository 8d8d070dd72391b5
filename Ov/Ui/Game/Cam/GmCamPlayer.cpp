// Skeleton: the player's camera kinds are not built yet.
#include "GmCamLocal.h"

std::unique_ptr<CCamController> GmCamCreateFollow(GmCamState*, u32) {
    return nullptr;
}
std::unique_ptr<CCamController> GmCamCreateWalk(GmCamState*) {
    return nullptr;
}
std::unique_ptr<CCamController> GmCamCreateMouseWalk(GmCamState*) {
    return nullptr;
}
std::unique_ptr<CCamController> GmCamCreateStick(GmCamState*, u32) {
    return nullptr;
}
std::unique_ptr<CCamController> GmCamCreateDeath(GmCamState*, u32) {
    return nullptr;
}
std::unique_ptr<CCamController> GmCamCreatePair(GmCamState*) {
    return nullptr;
}
