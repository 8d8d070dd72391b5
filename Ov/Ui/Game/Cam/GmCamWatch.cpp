// Skeleton: the cinematic, observer and free cameras are not built yet.
#include "GmCamLocal.h"

std::unique_ptr<CCamController> GmCamCreateCinematic(GmCamState*) {
    return nullptr;
}
std::unique_ptr<CCamController> GmCamCreateObserver(GmCamState*, u32, u32) {
    return nullptr;
}
std::unique_ptr<CCamController> GmCamCreateObserverAuto(GmCamState*, u32, u32) {
    return nullptr;
}
std::unique_ptr<CCamController> GmCamCreateFreeFly(GmCamState*) {
    return nullptr;
}
