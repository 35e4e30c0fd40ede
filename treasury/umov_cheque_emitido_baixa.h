#pragma once
// Clearing of issued cheques: the cheques of one account (chosen on opening,
// F11 again), cleared by the bank's date with their debit, re-dated or undone.
// Marks live only in the loaded list.
#include "platform/ui/screen.h"
#include "treasury/cheques_emitidos.h"

#include <QSet>

class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

class Tfrmmov_cheque_emitido_baixa : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_cheque_emitido_baixa(QWidget* parent = nullptr);

    QTableView* dbgrid = nullptr;
    QStandardItemModel* modelo = nullptr;
    QRadioButton* rbpendente = nullptr;
    QRadioButton* rbpago = nullptr;
    QRadioButton* rbtodos = nullptr;
    QPushButton* btnbaixar = nullptr;
    QPushButton* btnexcluir = nullptr;
    QPushButton* btnalterar = nullptr;
    QPushButton* btnfiltro = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    int conta() const { return conta_; }
    const QList<ChequeEmitido>& cheques() const { return cheques_; }
    const QSet<int>& marcados() const { return marcados_; }
    void escolherConta();
    void carregar();
    void ordenarPor(const QString& titulo);
    // "Seleciona Registro": toggles the current row's mark.
    void selecionarRegistro();

    void btnbaixarClick();
    void btnexcluirClick();
    void btnalterarClick();
    void btnfiltroClick();
    void btnimprimirClick();
    void btnlimparClick();

protected:
    void screenShown() override;
    void screenClosing() override;
    // "&Sair" and Esc close through here, without a close event.
    void done(int resultado) override;

private:
    const ChequeEmitido* atual() const;
    void mostrarLinhas();
    void recusar(const QString& mensagem);
    // The clearing date asked; invalid (told) when none was given.
    QDate dataBaixaPedida();
    // Runs the operation, then one history row per cheque it moved.
    bool operar(const QList<ChequeEmitido>& cheques, const QString& observacao,
                const std::function<void(db::Transaction&)>& op);

    int conta_ = 0;
    QString ordem_ = OrdemInicialEmitidos;
    QList<ChequeEmitido> cheques_;
    QSet<int> marcados_;
    QDate hoje_;
};
