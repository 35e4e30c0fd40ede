#pragma once
// The receivable history: every title of the company by state and one of
// six search keys, a window at a time; "Selecionar" opens one title with
// its payments, cheques and occurrences. Neither screen writes.
#include "receivables/historico_receber.h"
#include "platform/ui/screen.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class Tfrmcons_historico_contas_receber : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_historico_contas_receber(QWidget* parent = nullptr);

    QTableWidget* dbreceber = nullptr;
    QRadioButton* rbpendentes = nullptr;
    QRadioButton* rbpagos = nullptr;
    QRadioButton* rbtodos = nullptr;
    QList<QCheckBox*> cbmodos; // Cliente, Número/Parcela, Emissão, Vencimento, Valor, Referência
    QPushButton* btnselecionar = nullptr;
    QPushButton* btnsair = nullptr;

    // PesquisaHistoricoReceber: the list again from the search in force.
    void PesquisaHistoricoReceber();
    // A typed letter, digit or "*" starts a search through the value prompt.
    void iniciarPesquisa(QChar tecla);
    // Ticking a mode box (index into cbmodos).
    void modoClicado(int indice);
    // The window before the first row (acima) or after the last one.
    void paginar(bool acima);
    void btnselecionarClick();

    const QList<Titulo>& titulos() const { return titulos_; }
    ModoHistorico modo() const;
    const QString& textoPesquisa() const { return texto_; }
    bool crescente() const { return crescente_; }

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    // The state button under the mouse pointer in blue, the others in black (none: all black).
    void destacarEstado(QRadioButton* sobMouse);

private:
    SituacaoHistorico situacao() const;

    QList<Titulo> titulos_;
    QString texto_;
    bool crescente_ = true;
    bool recarregando_ = false;
};

class Tfrmcons_historico_cliente_contas_receber : public ui::Screen {
    Q_OBJECT
public:
    // Reads the title handed in TipoDocumento, ClienteAtual, NumeroDocumento,
    // SerieDocumento and SequenciaDocumento.
    explicit Tfrmcons_historico_cliente_contas_receber(QWidget* parent = nullptr);

    QTableWidget* dbit_receber = nullptr;
    QTableWidget* dbcheque_recebido = nullptr;
    QTableWidget* dbocorrencia = nullptr;
    // The read-only fields by their captions.
    QLineEdit* campo(const QString& rotulo) const;

private:
    QList<QPair<QString, QLineEdit*>> campos_;
};
