#pragma once
// The protocol between the quote editor and every frame it hosts: the quote objects and
// the busy pair are handed over before the first initialisation; the frame never owns
// or frees them.
#include "foundation/constants.h"

namespace vx {

class TKDesignerQuoteDataEntity;
class TKLumoraQuoteService;
class TValidationsHelper;
class TIllustrativeValuesListCache;

struct TQuoteEditorObjects {
    TKDesignerQuoteDataEntity* Quote = nullptr;
    TKLumoraQuoteService* QuoteService = nullptr;
    TValidationsHelper* ValidationsHelper = nullptr;
    TIllustrativeValuesListCache* CachedIllustrativeValuesList = nullptr;
    TShowLoadingScreen ShowLoadingScreen;
    THideLoadingScreen HideLoadingScreen;
};

class IQuoteEditorFrame {
public:
    virtual ~IQuoteEditorFrame() = default;
    virtual void SetQuoteObjects(const TQuoteEditorObjects& objects) = 0;
    // Fills the frame from the quote before its page shows.
    virtual void FrameInitializeBeforeShow() = 0;
    virtual void FrameInitializeAfterShow() {}
    virtual void FrameInitializeAfterShowAndValidated() {}
    // A quick refresh when its page is entered again.
    virtual void FrameShortInitialize() {}
    // Drops what the frame holds of the previous quote.
    virtual void ClearComponents() {}
    // Writes the open page back into the quote.
    virtual void SaveToDataEntityAtAnyTime() {}
};

}  // namespace vx
