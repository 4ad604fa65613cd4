#pragma once
// The project output statistics: one row per folder of a built project's output
// with its file count and size, and a bold total row that stays last however the
// columns are sorted (click a header to sort, again to reverse).
#include <QDialog>
#include <array>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
class clsStats;

class frmProjectStats : public QDialog {
    Q_OBJECT
public:
    explicit frmProjectStats(QWidget* parent = nullptr);

    // The statistics to list, set before the window is shown (the list is filled once,
    // when it is first shown).
    std::shared_ptr<clsStats> mclsStats;

    QTreeWidget* lvStats = nullptr;
    // The total row, once filled.
    QTreeWidgetItem* TotalRow() const { return m_total; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void LoadList();
    void HeaderClicked(int iSection);
    void FitColumnsToHeaders();

    bool mbLoaded = false;
    // One sort direction per column (True ascending); a click inverts it before sorting.
    std::array<bool, 5> mbSortAsc{false, false, true, true, true};
    QTreeWidgetItem* m_total = nullptr;
};
