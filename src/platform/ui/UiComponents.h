#pragma once

namespace jf {

// Registers Canvas, RectTransform, Image (UiImage), Text, Button and InputField with their editor
// fields (below their bases Graphic and Selectable). Runs once per process; later calls do nothing.
//   { "type": "RectTransform", "anchorMin": [0,0], "anchorMax": [1,1], "offsetMin": [0,0], "offsetMax": [0,0],
//     "pivot": [0.5,0.5] }                       (or "anchoredPosition" and "sizeDelta")
//   { "type": "Canvas", "referenceResolution": [1080,1920], "matchMode": "Expand", "sortingOrder": 0 }
//   { "type": "Image", "color": "#FFFFFF", "sprite": "Textures/x.png" | "emoji:1F600", "emoji": "1F600",
//     "material": { "color": "#E8344E", "color2": "#FFFFFF" }, "cornerRadius": 24, "raycastTarget": true }
//   { "type": "Text", "text": "Level 1", "fontSize": 64, "alignment": "MiddleCenter", "color": "#000000" }
//   { "type": "Button",
//     "onClick": [ { "target": "", "component": "UIManager", "method": "handleAdvanceLevelClick" } ] }
//   { "type": "InputField", "textComponent": "Text", "characterLimit": 0 }
void registerUiComponents();

} // namespace jf
