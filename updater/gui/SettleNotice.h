#pragma once
#include <chrono>
#include <functional>

#include "ReleaseMove.h"

// Runs work (the settling of a cut update) on a thread of its own while the
// events go on; when it takes longer than noticeAfter, a small window
// ("SettleNotice") says what is going on until it is done.
updater::Recovery SettleWithNotice(const std::function<updater::Recovery()>& work,
                                   std::chrono::milliseconds noticeAfter);
