#pragma once
// The list of the cheques deposited into one account, as the release and
// the return screens show it: the account chosen on opening (F11 again),
// status filters on F7 to F10, ordering by a click on a column title, rows
// in blue once settled and in red when overdue. A screen declares its
// filters, columns and actions.
#include "platform/ui/screen.h"
#include "treasury/cheques_recebidos.h"

#include <QDate>
#include <QList>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

class TfrmChequesDepositadosBase : public ui::Screen {
    Q_OBJECT
public:
    struct FiltroLista {
        const char* nome;  // "rbpendente"
        QString texto;     // "( F7 ) Exibir Somente os Cheques Pendentes"
        FiltroChequesDepositados filtro;
    };
    struct ColunaLista {
        QString titulo;
        std::function<QString(const ChequeDepositado&)> texto;
        int largura = 80;
        Qt::Alignment alinhamento = Qt::AlignLeft;
    };

    TfrmChequesDepositadosBase(const QString& nomeFormulario, const QString& prefixoTitulo, QWidget* parent = nullptr);

    QTableView* dbgrid = nullptr;
    QStandardItemModel* modelo = nullptr;
    QList<QRadioButton*> filtros;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    int conta() const { return conta_; }
    const QList<ChequeDepositado>& cheques() const { return cheques_; }
    // The row the grid stands on; none on an empty list.
    const ChequeDepositado* atual() const;
    // Chooses the account in its lookup; 0 closes the screen.
    void escolherConta();
    void carregar(int numeroCheque = 0);
    // A click on a column title.
    void ordenarPor(const QString& titulo);
    void btnlimparClick();
    // Asks a date in the value prompt; invalid when none was given.
    static QDate perguntarData(const QString& rotulo);

protected:
    // Declares the screen's own parts; called once by the subclass's constructor.
    void montar(const QList<FiltroLista>& filtrosLista, const QList<ColunaLista>& colunas,
                const QList<OrdemColunaDepositados>& ordens, const std::function<QDate(const ChequeDepositado&)>& dataAzul);
    QPushButton* botao(const QString& texto, const char* nome, const std::function<void()>& acao);
    // Runs an operation on the selected cheque in one transaction, then its
    // history row; false when refused (told).
    bool operar(const QString& observacao, const std::function<void(db::Transaction&, const ChequeDepositado&)>& op);
    // A button that dates the selected cheque: refused (told, the focus back
    // on the grid) when the cheque's `data` is not as the button needs
    // (`comData`); else the date asked as `rotulo` goes to `op`. The list is
    // read again.
    void datarCheque(QDate ChequeDepositado::*data, bool comData, const QString& recusa, const QString& rotulo,
                     const QString& observacao, const std::function<void(db::Transaction&, int, const QDate&)>& op);
    // A button that undoes the selected cheque's date: refused as above when
    // it has none; else done once `pergunta` is confirmed. The list is read again.
    void desfazerDataCheque(QDate ChequeDepositado::*data, const QString& recusa,
                            const std::function<QString(const ChequeDepositado&)>& pergunta, const QString& observacao,
                            const std::function<void(db::Transaction&, int)>& op);
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The selected cheque of a button, the screen's title noted first; one
    // whose `data` is not as `comData` asks is refused and `recusado` set.
    const ChequeDepositado* chequeDoBotao(QDate ChequeDepositado::*data, bool comData, const QString& recusa,
                                          bool& recusado);
    // The filter under the mouse in blue, the others black (none: all black).
    void destacarFiltro(const QRadioButton* destacado);

    QString prefixoTitulo_;
    int conta_ = 0;
    QString ordem_ = OrdemInicialDepositados;
    QList<FiltroLista> filtrosLista_;
    QList<ColunaLista> colunas_;
    QList<OrdemColunaDepositados> ordens_;
    std::function<QDate(const ChequeDepositado&)> dataAzul_;
    QList<ChequeDepositado> cheques_;
    QDate hoje_;
    QHBoxLayout* botoes_ = nullptr;
};
