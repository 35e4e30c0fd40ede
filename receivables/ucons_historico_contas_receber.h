#pragma once
// The receivable history: every title of the company by state and one of
// six search keys, a window at a time; "Selecionar" opens one title with
// its payments, cheques and occurrences. Neither screen writes.
#include "frames/historico_titulos_tela.h"
#include "receivables/historico_receber.h"
#include "platform/ui/screen.h"

class QLineEdit;
class QTableWidget;

class Tfrmcons_historico_contas_receber : public TfrmHistoricoTitulos {
    Q_OBJECT
public:
    explicit Tfrmcons_historico_contas_receber(QWidget* parent = nullptr);

    QTableWidget* dbreceber = nullptr; // the list

    // PesquisaHistoricoReceber: the list again from the search in force.
    void PesquisaHistoricoReceber() { pesquisar(); }

    const QList<Titulo>& titulos() const { return titulos_; }

protected:
    QList<LinhaTelaHistorico> lerHistorico(SituacaoHistorico situacao, ModoHistorico modo, const QString& texto,
                                           bool crescente, int limite) override;
    void abrirLinha(int linha) override;

private:
    QList<Titulo> titulos_;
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
