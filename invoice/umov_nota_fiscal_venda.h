#pragma once
// The sales invoice screen: thin widgets over NotaFiscalVenda, which owns the
// datasets, the transactions and the rules.
#include "invoice/nota_fiscal_venda.h"
#include "platform/ui/screen.h"

#include <QHash>
#include <QList>
#include <memory>
#include <optional>
#include <utility>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class GradeDetalhe;

namespace referencias_nota {
class GradeReferenciasNota;
}
namespace eventos_nota {
class GradeEventosNota;
}

namespace ui {
class DataSource;
class DataLineEdit;
class DataCodeEdit;
class DataComboBox;
class DataCheckBox;
} // namespace ui

class Tfrmmov_nota_fiscal_venda : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_nota_fiscal_venda(QWidget* parent = nullptr);
    ~Tfrmmov_nota_fiscal_venda() override;

    NotaFiscalVenda& nota() { return *nota_; }

    ui::DataLineEdit* edtnumero;
    ui::DataLineEdit* edtserie;
    ui::DataLineEdit* edtnsu;
    ui::DataLineEdit* edtdata_emissao;
    ui::DataLineEdit* edtdata_saida;
    ui::DataLineEdit* edthora_saida;
    ui::DataLineEdit* edtstatus;
    ui::DataCodeEdit* edtcliente;
    ui::DataCodeEdit* edtnatureza;
    ui::DataCodeEdit* edtrepresentante;
    ui::DataLineEdit* edtcomissao;
    ui::DataCodeEdit* edtnumero_pedido;
    ui::DataCodeEdit* edttransportadora;
    ui::DataCodeEdit* edtredespacho;
    ui::DataCodeEdit* edtmodalidade_frete;
    ui::DataCodeEdit* edtplaca;
    ui::DataCodeEdit* edtplaca_reboque;
    ui::DataCodeEdit* edtmotorista;
    ui::DataCodeEdit* edtbanco;
    ui::DataCodeEdit* edtinstrucao_cobranca;
    ui::DataCodeEdit* edtplano_contas;
    ui::DataCodeEdit* edtcentro_custo;
    ui::DataCodeEdit* edtindicador_forma_pagamento;
    ui::DataCodeEdit* edttabela_preco_venda;
    ui::DataLineEdit* edttaxa_conversao_dolar;
    QList<ui::DataLineEdit*> edtdias;
    QList<ui::DataLineEdit*> edtobservacoes;
    ui::DataLineEdit* edtdata_entrada_nfe_scan;
    ui::DataLineEdit* edtjustificativa_nfe_scan;
    ui::DataCheckBox* cbnota_fiscal_produtor;
    ui::DataCheckBox* cbvenda_consumidor;
    ui::DataComboBox* cbfinalidade_emissao_nfe;
    ui::DataComboBox* cbforma_emissao_nfe;
    QTabWidget* pc;
    GradeDetalhe* dbnota_fiscal_produto;
    GradeDetalhe* dbnota_fiscal_servico = nullptr;
    QLabel* lbcancelamento;
    QLabel* lbadiantamento;
    QPushButton* btnGravar;
    QPushButton* btnLimpar;
    QPushButton* btnExcluir;
    QPushButton* btnSair;
    // Beside the number: the invoice before and after the number shown (F7, F8).
    QToolButton* btnAnterior = nullptr;
    QToolButton* btnProximo = nullptr;
    QPushButton* btnvencimento;
    QPushButton* btnimprimir;
    QPushButton* btnxml;
    QPushButton* btnvisualizar;
    QLabel* lblimportar = nullptr;
    QLabel* lblduplicar = nullptr;
    referencias_nota::GradeReferenciasNota* dbnota_fiscal_referenciada = nullptr;
    ui::DataCodeEdit* edtmodelo_nota_referenciada = nullptr;
    eventos_nota::GradeEventosNota* dbnota_fiscal_eventos = nullptr;

    void btnGravarClick(ui::Trigger trigger);
    void btnLimparClick();
    void btnExcluirClick();
    // F4 or the button beside the number: the invoice lookup.
    void PesquisarNota();
    // "&Imprimir", "&Gerar NF-e" (checks and a header save first when the
    // user pressed the button itself) and "&Visualizar".
    void btnimprimirClick();
    void btnxmlClick(ui::Trigger trigger);
    void btnvisualizarClick();
    // "Importar Produtos (F12)": orders or other documents billed into the invoice.
    void lblimportarClick();
    // "Duplicar Registro (F11)": a new invoice copied from the one shown.
    void lblduplicarClick();
    // "Vencto": the invoice's instalments and the due-dates form; false when
    // refused. Started by the button itself, it goes on to the NF-e.
    bool btnvencimentoClick(ui::Trigger trigger);

protected:
    void screenShown() override;
    bool screenMayClose() override;
    void screenClosing() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;

private:
    // The import and duplicate links: the one under the mouse blue, else both black.
    void destacarAtalho(QLabel* ativo);
    void montar();
    QWidget* paginaTransportadora();
    QWidget* paginaFinanceiro();
    QWidget* paginaImportacao();
    QWidget* paginaReferencias();
    QWidget* paginaAutorizacao();
    void aplicarAjustes();
    void aplicarChavesEmpresa();
    void guardarTitulo();
    void focarColuna(const QString& aba, const QString& coluna);
    // What a full save does once the invoice is stored: export data, then
    // printing or the hand-over.
    bool seguimentoGravacao();
    ui::DataLineEdit* campo(const QString& coluna, int largura = 0);
    // The header or a row of a grid holds what the user typed, not stored.
    bool alteracoesDigitadas() const;
    // Leaving the invoice shown (closing, "Limpar", a step to another one):
    // typed changes are saved, dropped or kept as the user answers; false:
    // the invoice stays.
    bool deixarNota(bool fechando = false);
    // The last save asked for ran to its end.
    bool notaGravada_ = false;
    // The number field was left with another number: the invoice shown is
    // let go first, with its own number shown while the user answers.
    bool deixarNotaPorNumero();
    // The same for the series field left with another series.
    bool deixarNotaPorSerie();
    // The number and the way of numbering shown when the user began typing
    // a number (none while nothing was typed there).
    std::optional<std::pair<QVariant, int>> numeroAntes_;

    std::unique_ptr<NotaFiscalVenda> nota_;
    QString serieRecusada_; // the caller's series, when it was not a number
    ui::DataSource* ds_ = nullptr;
    QList<ui::DataLineEdit*> campos_;
    QList<ui::DataCodeEdit*> referencias_;
    QWidget* tsimportacao_ = nullptr;
    QList<ui::DataLineEdit*> camposSubstituicao_, camposImportacao_; // header ST / import-tax base and value
    QWidget* tsfinanceiro_ = nullptr;
    ui::DataLineEdit* edttotal_importacao_real_ = nullptr;
    QHash<QWidget*, QLabel*> rotulos_; // the label beside a field, hidden with it
    QList<ui::DataComboBox*> caixasImportacao_; // clearance state, transport route, form of import
    QLabel* lbbase_substituicao_ = nullptr;
    QLabel* lbvalor_substituicao_ = nullptr;
    QLabel* lbscan_ = nullptr;
};
