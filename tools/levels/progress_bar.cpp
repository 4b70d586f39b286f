/*
 * Redraws a single terminal line in place, and erases it on Finish or destruction.
 */
#include "progress_bar.h"

#include <unistd.h>

namespace quillow {

ProgressBar::ProgressBar(std::string label, std::FILE* stream)
    : label_(std::move(label)), stream_(stream), enabled_(isatty(fileno(stream)) != 0) {}

ProgressBar::~ProgressBar() {
    Finish();
}

void ProgressBar::Update(int done, int total) {
    if (!enabled_ || total <= 0) return;
    // The 64-bit product cannot overflow; 1 of 3 gives 333, which fills 9 of 30 cells.
    const int permille = int(1000LL * done / total);
    if (permille == lastPermille_) return;  // redraw only when the bar changes
    lastPermille_ = permille;
    constexpr int kWidth = 30;
    const int filled = permille * kWidth / 1000;
    std::string bar(size_t(filled), '#');
    bar.append(size_t(kWidth - filled), '.');
    std::fprintf(stream_, "\r%s [%s] %d/%d", label_.c_str(), bar.c_str(), done, total);
    std::fflush(stream_);
    drawn_ = true;
}

void ProgressBar::Finish() {
    // Makes the destructor's call write nothing after an explicit Finish.
    if (!drawn_) return;
    // The carriage return comes first because the escape erases only from the cursor rightward.
    std::fprintf(stream_, "\r\033[K");
    std::fflush(stream_);
    drawn_ = false;
}

}  // namespace quillow
