#pragma once
// The payable history: every title of the company by balance and one of six
// search keys, a window at a time; "Selecionar" opens one title in the
// read-only title view (a freight-bill title with its freight bills).
#include "frames/historico_titulos_tela.h"
#include "parties/visao_historico.h"
#include "payables/historico_pagar.h"

#include <memory>

class QLineEdit;
class QTableView;

class Tfrmcons_historico_contas_pagar : public TfrmHistoricoTitulos {
    Q_OBJECT
public:
    explicit Tfrmcons_historico_contas_pagar(QWidget* parent = nullptr);

    const QList<TituloHistoricoPagar>& titulos() const { return titulos_; }

protected:
    QList<LinhaTelaHistorico> lerHistorico(SituacaoHistorico situacao, ModoHistorico modo, const QString& texto,
                                           bool crescente, int limite) override;
    void abrirLinha(int linha) override;

private:
    QList<TituloHistoricoPagar> titulos_;
};

// The view class of a title of that DOCUMENTO.
QString ClasseTituloHistoricoPagar(const QString& documento);
// Opens the title the key globals name (TipoDocumento, FornecedorAtual,
// NumeroDocumento, SerieDocumento, SequenciaDocumento of EmpresaAtual) in
// its view, modally: "CF" with its freight bills.
void AbrirTituloHistoricoPagar();

// One payable title with its payments and the cheques that paid them.
class Tfrmcons_historico_fornecedor_contas_pagar : public TfrmVisaoHistorico {
    Q_OBJECT
public:
    explicit Tfrmcons_historico_fornecedor_contas_pagar(QWidget* parent = nullptr);

    QTableView* dbit_pagar = nullptr;
    QTableView* dbcheque_emitido = nullptr;
    QTableView* dbconhecimento_frete = nullptr; // freight-bill titles only
    // The read-only fields by their captions.
    QLineEdit* campo(const QString& rotulo) const;

protected:
    Tfrmcons_historico_fornecedor_contas_pagar(const QString& nomeFormulario, bool conhecimentos, QWidget* parent);

private:
    void montar(bool conhecimentos);
    std::unique_ptr<db::Query> qrpagar, qrit_pagar, qrcheque, qrconhecimento;
    QList<QPair<QString, QLineEdit*>> campos_;
};

class Tfrmcons_historico_fornecedor_contas_pagar_conhecimento_frete
    : public Tfrmcons_historico_fornecedor_contas_pagar {
    Q_OBJECT
public:
    explicit Tfrmcons_historico_fornecedor_contas_pagar_conhecimento_frete(QWidget* parent = nullptr);
};
