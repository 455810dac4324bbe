#pragma once
// The quote editor's package page: the group radios, the package list, the chosen
// package written into the quote, the header, the package notices and the automatic
// jump to Policy information.
namespace vx::quoteeditor {

class TfrmQuoteBuilderMainForm;

class TEditorPackages {
public:
    explicit TEditorPackages(TfrmQuoteBuilderMainForm& editor);

    void rbPackagePersonalChange(int Group);
    void LoadPackageList(int Group);
    void ListViewPackagesItemClick(int Row);
    void UpdateQuoteHeader();
    void CheckPackageForAdviser();
    void PerformAutoNavigation();

private:
    TfrmQuoteBuilderMainForm& e_;
};

}  // namespace vx::quoteeditor
