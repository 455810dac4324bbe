// The editor's handlers of controls that belong to the frames it hosts: the online ones
// pass the sign-in gate first, then every handler runs the frame's own action.
#include "quotebuilder/editor/window/editoronlineactions.h"

#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>

#include "app/advisers/window/loginprompt.h"
#include "app/mainwindow/core/shelltexts.h"
#include "application/sections/window/frameapplicationacceptance.h"
#include "application/wizard/window/frameapplicationdocuments.h"
#include "application/wizard/window/framedocumentupload.h"
#include "application/wizard/window/framefullapplication.h"
#include "application/wizard/window/framesubmission.h"
#include "foundation/dialogservice.h"
#include "platform/base64.h"
#include "proposal/window/framereportrequest.h"
#include "quotebuilder/clients/window/clientchecksonline.h"
#include "quotebuilder/clients/window/framebenefitbuilder.h"
#include "quotebuilder/clients/window/framecrmdetails.h"
#include "quotebuilder/editor/core/navigationgate.h"
#include "quotebuilder/editor/window/quotebuildermainform.h"
#include "quotemodel/quotedataentity.h"
#include "services/sessioncredentials.h"

namespace vx::quoteeditor {

using clients::TCheckButton;
using wizard::TSectionFrameKind;

namespace {

// The Tags of the two client forms' "Request ETA" buttons, which name the form whose
// request waits for a sign-in.
constexpr int kPreparedForETA = 7;
constexpr int kInsuredLivesETA = 8;

template <class T>
T* HubFrame(wizard::TFrameFullApplication& hub, TSectionFrameKind kind) {
    sections::ISectionFrame* frame = hub.Frame(kind);
    return frame ? dynamic_cast<T*>(frame->Widget()) : nullptr;
}

// The button runs the editor's handler in place of its frame's own.
template <class Handler>
void Rebind(QAbstractButton* button, QObject* frame, QObject* editor, Handler handler) {
    if (!button) return;
    QObject::disconnect(button, &QAbstractButton::clicked, frame, nullptr);
    QObject::connect(button, &QAbstractButton::clicked, editor, handler);
}

}  // namespace

TEditorOnlineActions::TEditorOnlineActions(TfrmQuoteBuilderMainForm& editor) : e_(editor) {}

bool TEditorOnlineActions::SignedIn() const { return e_.AdviserSignedIn ? e_.AdviserSignedIn() : AdviserIsSignedIn(); }

void TEditorOnlineActions::SignInThenRun(std::function<void()> Action) {
    if (SignedIn()) {
        if (Action) Action();
        return;
    }
    QPointer<TfrmQuoteBuilderMainForm> self(&e_);
    MessageDlg(mainwindow::kNeedLoginQuestion, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
               TMsgDlgBtn::mbNo, 0, [self, Action = std::move(Action)](int answer) {
                   if (!self || (answer != mrYes && answer != mrOk)) return;
                   const auto after = [Action] {
                       if (Action) Action();
                   };
                   if (self->ShowLoginForSubmission) self->ShowLoginForSubmission(after);
                   else self->frameLoginPrompt_->ShowLogin([after](QObject*) { after(); });
               });
}

void TEditorOnlineActions::ClientCheckButtonClick(TFrameCRMDetails& Form, TCheckButton Button) {
    QPointer<TFrameCRMDetails> form(&Form);
    switch (Button) {
        case TCheckButton::btnRequestETA: {
            if (SignedIn()) {
                Form.ClientChecks()->btnRequestETAClick();
                return;
            }
            const auto* button = Form.findChild<QPushButton*>("btnRequestETA");
            FLoginPostAction = button ? button->property("Tag").toInt() : 0;
            QPointer<TfrmQuoteBuilderMainForm> self(&e_);
            SignInThenRun([self] {
                if (self) self->RunLoginPostAction();
            });
            return;
        }
        case TCheckButton::btnVerifyRICA: btnVerifyRICAClick(); return;
        case TCheckButton::btnSearchIDOnline:
            SignInThenRun([form] {
                if (form) form->ClientChecks()->btnSearchIDOnlineClick();
            });
            return;
        case TCheckButton::speedbuttonIDSearchOnline:
            SignInThenRun([form] {
                if (form) form->ClientChecks()->speedbuttonIDSearchOnlineClick();
            });
            return;
    }
}

void TEditorOnlineActions::RunLoginPostAction() {
    const int target = FLoginPostAction;
    FLoginPostAction = 0;
    if (target == kPreparedForETA) e_.FrameCRMDetails1_->ClientChecks()->btnRequestETAClick();
    else if (target == kInsuredLivesETA)
        e_.frameBenefitBuilder1_->FrameCRMDetails1()->ClientChecks()->btnRequestETAClick();
}

// The form checked is the one of the page open when the check runs.
void TEditorOnlineActions::btnVerifyRICAClick() {
    QPointer<TfrmQuoteBuilderMainForm> self(&e_);
    SignInThenRun([self] {
        if (!self) return;
        const int tab = self->TabControlMain_->currentIndex();
        if (tab == miPreparedFor) self->FrameCRMDetails1_->ClientChecks()->btnVerifyRICAClick();
        else if (tab == miInsuredLives) self->frameBenefitBuilder1_->FrameCRMDetails1()->ClientChecks()->btnVerifyRICAClick();
    });
}

void TEditorOnlineActions::LayoutCloseLoginClick() {
    FLoginPostAction = 0;
    e_.HideLoginScreen();
}

void TEditorOnlineActions::SaveApplicationSection(bool UpdatePercentages) {
    // An unbuilt hub has shown no section.
    if (!e_.frameFullApplication_) return;
    wizard::TFrameFullApplication& hub = *e_.frameFullApplication_;
    QWidget* notesPage = hub.Page("TabItemNotes");
    const bool notes = notesPage && hub.TabControlApplicationMain()->currentWidget() == notesPage;
    hub.SaveToDataEntityAtAnyTime(UpdatePercentages);
    // Writing the notes empties their editor; the adviser is still on the page, and
    // leaving it would store the emptied text over what was just written.
    TKDesignerQuoteDataEntity* q = e_.QuoteDataEntity();
    TStringList* app = q ? q->Store(TQuoteStore::FullApplication) : nullptr;
    if (notes && app) {
        const QSignalBlocker quiet(hub.NotesEditor());
        hub.NotesEditor()->setHtml(QString::fromStdString(DecodeBase64(app->Values("0_NOTES"))));
    }
}

void TEditorOnlineActions::WireEmbeddedFrameActions() {
    // The client forms' online checks.
    for (TFrameCRMDetails* form : {e_.FrameCRMDetails1_, e_.frameBenefitBuilder1_->FrameCRMDetails1()}) {
        if (!form || !form->ClientChecks()) continue;
        if (auto* eta = form->findChild<QPushButton*>("btnRequestETA"))
            eta->setProperty("Tag", form == e_.FrameCRMDetails1_ ? kPreparedForETA : kInsuredLivesETA);
        QPointer<TFrameCRMDetails> f(form);
        form->ClientChecks()->SetOnButtonClick([this, f](TCheckButton b) {
            if (f) ClientCheckButtonClick(*f, b);
        });
    }
    if (auto* close = e_.frameLoginPrompt_->findChild<QAbstractButton*>("LayoutCloseLogin"))
        QObject::connect(close, &QAbstractButton::clicked, &e_, [this] { FLoginPostAction = 0; });

    // The cover check the Application page runs once the adviser is signed in.
    e_.VerifyFastTrackLOAandSumAtRisk = [this] { e_.ApplicationHub().VerifyFastTrackLOAandSumAtRisk(); };
}

// The hub's controls, bound as it is built.
void TEditorOnlineActions::WireApplicationHubActions(wizard::TFrameFullApplication& hub) {
    // The acceptance methods that reach the insurer.
    if (auto* acceptance = HubFrame<sections::TframeApplicationAcceptance>(hub, TSectionFrameKind::Acceptance)) {
        QPointer<sections::TframeApplicationAcceptance> a(acceptance);
        Rebind(acceptance->findChild<QAbstractButton*>("bntDownloadSignature"), acceptance, &e_, [this, a] {
            SignInThenRun([a] {
                if (a) a->bntDownloadSignatureClick();
            });
        });
        Rebind(acceptance->findChild<QAbstractButton*>("btnUSSDAcceptance"), acceptance, &e_, [this, a] {
            SignInThenRun([a] {
                if (a) a->btnUSSDAcceptanceClick();
            });
        });
        Rebind(acceptance->findChild<QAbstractButton*>("btnVerifyUSSD"), acceptance, &e_, [this, a] {
            SignInThenRun([a] {
                if (a) a->btnVerifyUSSDClick();
            });
        });
        // Calls the frame makes on its own (the status check at the end of the USSD
        // countdown) ask too; the adviser starts the check again once signed in.
        acceptance->BeforeOnlineCall = [this] {
            if (SignedIn()) return true;
            SignInThenRun({});
            return false;
        };
    }
    if (auto* documents = HubFrame<wizard::TframeApplicationDocuments>(hub, TSectionFrameKind::Documents)) {
        QPointer<wizard::TframeApplicationDocuments> d(documents);
        const auto request = [this, d] {
            SignInThenRun([d] {
                if (d) d->btnRequestDCFClick();
            });
        };
        Rebind(documents->btnRequestDCF(), documents, &e_, request);
        documents->BeforeOnlineCall = [this, request] {
            if (SignedIn()) return true;
            request();
            return false;
        };
    }
    if (auto* submission = HubFrame<wizard::TframeSubmission>(hub, TSectionFrameKind::Submission)) {
        QPointer<wizard::TframeSubmission> s(submission);
        submission->OnSubmit = [this, s] {
            SignInThenRun([s] {
                if (s) s->btnSubmitQuoteClick();
            });
        };
        if (wizard::TframeDocumentUpload* upload = submission->frameDocumentUpload1()) {
            QPointer<wizard::TframeDocumentUpload> u(upload);
            Rebind(upload->findChild<QAbstractButton*>("btnUploadDocuments"), upload, &e_, [this, u] {
                SignInThenRun([u] {
                    if (u) u->btnUploadDocumentsClick();
                });
            });
        }
    }
    // Appointments reach the insurer's booking services; the insurance history does not.
    if (auto* appointments = hub.findChild<wizard::TCircle*>("CircleAppointments")) {
        QPointer<wizard::TCircle> circle(appointments);
        QPointer<wizard::TFrameFullApplication> h(&hub);
        appointments->OnClick = [this, circle, h](QObject*) {
            SignInThenRun([circle, h] {
                if (circle && h) h->CirclePolicyHolderClick(circle);
            });
        };
    }
}

// The report frame's download needs a signed-in adviser: signed in, it goes on with the
// button pressed; otherwise the gate first, then the download of the selected report.
void TEditorOnlineActions::OnRequestReportFrameCallback(QAbstractButton* Sender) {
    if (SignedIn()) {
        e_.frameReportRequestFrame1_->ButtonDownloadPDF(Sender);
        return;
    }
    QPointer<proposal::TframeReportRequestFrame> frame = e_.frameReportRequestFrame1_;
    SignInThenRun([frame] {
        if (frame) frame->ButtonDownloadPDF(nullptr);
    });
}

}  // namespace vx::quoteeditor
