// Text: a UTF-8 label drawn with a TrueType font (Quicksand Bold, DejaVu fallback) at a size in
// canvas units, aligned in its rectangle and optionally wrapped. The layout is kept until the
// text, size, rectangle or font atlas changes.
#pragma once
#include <memory>
#include <string>

#include "platform/render/font.h"
#include "platform/ui/graphic.h"

namespace quillow {

class Text final : public Graphic {
public:
    Text();

    std::string text;
    std::shared_ptr<Font> font;  // the default font when null
    float fontSize = 32.0f;      // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;  // false: lines run past the rectangle
    float lineSpacing = 1.0f;

    // Size the text needs in canvas units (wrapped at the rectangle's width when wrapping).
    Vector2 PreferredSize();

    void Populate(UiDrawContext& ctx) override;

private:
    Font* ResolveFont();
    TextLayout layout_;
    std::string laidText_;
    float laidPixelSize_ = -1.0f;
    Rect laidBox_;
    TextAnchor laidAlignment_ = TextAnchor::MiddleCenter;
    bool laidWrap_ = true;
    float laidSpacing_ = 1.0f;
};

}  // namespace quillow
