#include "app/report/ReportFeature.h"

#include "app/common/SaveFileDialog.h"
#include "app/common/SessionReportInput.h"
#include "app/common/WindowMessages.h"
#include "app/common/WindowPlacement.h"
#include "app/common/WindowServices.h"
#include "app/report/ReportRequest.h"
#include "app/report/ReportToProviderDialog.h"
#include "core/Clock.h"
#include "drops/DropRecord.h"
#include "storage/Settings.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLayout>

ReportFeature::ReportFeature(WindowServices& services, Controls controls, Hooks hooks)
    : services_(services), c_(controls), hooks_(std::move(hooks)), folder_(QDir::homePath()) {
    connect(&c_.reportItem, &QAction::triggered, this, [this] { openDialog(); });
}

// The dialog belongs to the window, which may have deleted it already.
ReportFeature::~ReportFeature() {
    delete dialog_;
}

ReportToProviderDialog* ReportFeature::dialog() const {
    return dialog_;
}

void ReportFeature::openDialog() {
    if (dialog_ && dialog_->isVisible()) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    delete dialog_;
    ReportRequest::Source source;
    source.report = SessionReportInput::read(services_, c_.user1Choice, c_.user2Choice);
    source.calendar = services_.session.loadedDrops().calendar();
    source.user1Index = c_.user1Choice.currentIndex();
    source.user2Index = c_.user2Choice.currentIndex();
    source.today = services_.clock.now().date();
    dialog_ = new ReportToProviderDialog(
        std::make_unique<ReportRequest>(std::move(source),
                                        ReportRequest::detailsIn(services_.settings), folder_),
        &services_.window);
    connect(dialog_, &ReportToProviderDialog::writeRequested, this, [this] { writeReport(); });
    // Centred at the size it shows at: the layout may grow it to its minimum first.
    dialog_->layout()->activate();
    dialog_->move(WindowPlacement::centredOn(services_.window.frameGeometry(),
                                             dialog_->frameGeometry().size()));
    dialog_->show(); // modal over every window of the program, the Line Drops window too
    dialog_->raise();
    dialog_->activateWindow();
}

void ReportFeature::writeReport() {
    ReportToProviderDialog& dialog = *dialog_;
    ReportRequest& request = dialog.request();
    const QFileInfo suggested(request.suggestedPath());
    const QString path = SaveFileDialog::ask(
        &dialog, {{QStringLiteral("PDF Files (*.pdf)"), QStringLiteral("All Files (*)")},
                  QStringLiteral("pdf"),
                  suggested.absolutePath(),
                  suggested.fileName()});
    if (path.isEmpty())
        return;
    // The details were typed for this report: kept whether or not the file can be written.
    ReportRequest::storeDetails(request.details(), services_.settings);
    QString saveError;
    const bool saved = services_.saveSettings({}, &saveError);
    const ReportRequest::Outcome outcome = request.write(path);
    if (outcome.written) {
        folder_ = request.folder();
        dialog.accept();
        if (!hooks_.showWritten || !hooks_.showWritten(outcome.text))
            services_.messages.inform(outcome.text);
    } else {
        // The dialog stays with the user's letter, for another file.
        services_.messages.inform(outcome.text);
    }
    if (!saved)
        services_.messages.inform(saveError);
}
