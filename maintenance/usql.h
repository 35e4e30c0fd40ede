#pragma once
// The SQL window of the support staff: one statement at a time, for a logged
// administrator behind the support password. The engine says what the
// statement is: a query is read in a read-only transaction and shows at most
// LimiteLinhasSql rows; any other statement runs in its own transaction and
// is kept only when the user confirms the rows it changed. Every statement
// leaves a history row before it runs and one with its outcome.
#include <QDialog>

class QStandardItemModel;
class QTableView;
class QTextEdit;
class QToolButton;

inline constexpr int LimiteLinhasSql = 10000;

// The statement as the system history keeps it: the text given as a
// password (PASSWORD '...', a column named like SENHA or PASSWORD compared or
// set, or the values of an insert naming such a column) becomes '****'.
QString MascararSenhasSql(const QString& sql);

class Tfrmsql : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmsql(QWidget* parent = nullptr);
    ~Tfrmsql() override;

    QTextEdit* resql = nullptr;
    QTableView* DBGrid1 = nullptr;
    QStandardItemModel* query = nullptr;
    QToolButton* sbexecutar = nullptr;
    QToolButton* sblimpar = nullptr;
    QToolButton* sbanterior = nullptr;
    QToolButton* sbprimeiro = nullptr;
    QToolButton* sbproximo = nullptr;
    QToolButton* sbultimo = nullptr;
    QToolButton* sbsair = nullptr;

    void sbexecutarClick();
    void sblimparClick();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool verificado_ = false;
    void irPara(int linha);
};
