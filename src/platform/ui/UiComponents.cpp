#include "platform/ui/UiComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/render/RenderCodecs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCodecs.h"
#include "platform/ui/UiImage.h"

namespace jf {

void registerUiComponents() {
    // Offsets are derived values, set through their setters once the object is awake: a template's
    // fields arrive before awake and in any order, so the offsets wait for the anchors and pivot.
    auto offsetField = [](const std::string& name, bool upper) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldCodec<Vec2>::kind();
        f.set = [upper](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            Vec2 v;
            FieldCodec<Vec2>::read(j, v, ctx);
            auto& rt = static_cast<RectTransform&>(c);
            if (rt.placed_)
                upper ? rt.setOffsetMax(v) : rt.setOffsetMin(v);
            else
                (upper ? rt.pendingOffsetMax_ : rt.pendingOffsetMin_) = v;
        };
        f.get = [upper](const Component& c) {
            auto& rt = static_cast<const RectTransform&>(c);
            return FieldCodec<Vec2>::write(upper ? rt.offsetMax() : rt.offsetMin());
        };
        return f;
    };
    auto graphicFields = [](auto& b) {
        b.field("color", &Graphic::color_).field("raycastTarget", &Graphic::raycastTarget_);
    };
    auto selectableFields = [](auto& b) {
        b.field("interactable", &Selectable::interactable_)
            .field("pressedColor", &Selectable::pressedColor_)
            .field("targetGraphic", &Selectable::targetGraphic_);
    };

    registerEnum<Canvas::ScaleMode>({{Canvas::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                                     {Canvas::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}});
    registerEnum<Canvas::MatchMode>({{Canvas::MatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
                                     {Canvas::MatchMode::Expand, "Expand"},
                                     {Canvas::MatchMode::Shrink, "Shrink"}});
    registerEnum<Text::Alignment>({{Text::Alignment::UpperLeft, "UpperLeft"},
                                   {Text::Alignment::UpperCenter, "UpperCenter"},
                                   {Text::Alignment::UpperRight, "UpperRight"},
                                   {Text::Alignment::MiddleLeft, "MiddleLeft"},
                                   {Text::Alignment::MiddleCenter, "MiddleCenter"},
                                   {Text::Alignment::MiddleRight, "MiddleRight"},
                                   {Text::Alignment::LowerLeft, "LowerLeft"},
                                   {Text::Alignment::LowerCenter, "LowerCenter"},
                                   {Text::Alignment::LowerRight, "LowerRight"}});

    registerComponent<RectTransform>("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin_)
        .field("anchorMax", &RectTransform::anchorMax_)
        .field("anchoredPosition", &RectTransform::anchoredPosition_)
        .field("sizeDelta", &RectTransform::sizeDelta_)
        .field("pivot", &RectTransform::pivot_);
    ComponentType& rectType = TypeRegistry::global().add("RectTransform", typeid(RectTransform),
                                                         [] { return std::make_unique<RectTransform>(); });
    if (!rectType.field("offsetMin"))
        rectType.fields.push_back(offsetField("offsetMin", false));
    if (!rectType.field("offsetMax"))
        rectType.fields.push_back(offsetField("offsetMax", true));

    registerComponent<Canvas>("Canvas")
        .field("scaleMode", &Canvas::scaleMode_)
        .field("matchMode", &Canvas::matchMode_)
        .field("matchWidthOrHeight", &Canvas::match_)
        .field("referenceResolution", &Canvas::reference_)
        .field("scaleFactor", &Canvas::constantScale_)
        .field("sortingOrder", &Canvas::sortingOrder_);

    auto image = registerComponent<UiImage>("Image");
    graphicFields(image);
    image.field("sprite", &UiImage::sprite_)
        .field("emoji", &UiImage::emoji_)
        .field("material", &UiImage::material_)
        .field("cornerRadius", &UiImage::cornerRadius_)
        .field("preserveAspect", &UiImage::preserveAspect_);

    auto text = registerComponent<Text>("Text");
    graphicFields(text);
    text.field("text", &Text::text_)
        .field("fontSize", &Text::fontSize_)
        .field("alignment", &Text::alignment_)
        .field("font", &Text::font_)
        .field("lineSpacing", &Text::lineSpacing_);

    auto button = registerComponent<Button>("Button");
    selectableFields(button);
    button.field("onClick", &Button::onClick).method("press", &Button::press);

    auto field = registerComponent<InputField>("InputField");
    selectableFields(field);
    field.field("text", &InputField::text_)
        .field("characterLimit", &InputField::characterLimit_)
        .field("textComponent", &InputField::textComponent)
        .field("placeholder", &InputField::placeholder)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onSubmit", &InputField::onSubmit)
        .method("select", &InputField::select)
        .method("activateInputField", &InputField::activateInputField)
        .method("deactivateInputField", &InputField::deactivateInputField)
        .method("submit", &InputField::submit);
}

} // namespace jf
