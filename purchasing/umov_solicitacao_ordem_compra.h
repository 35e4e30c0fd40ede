#pragma once
// The purchase request: a numbered list of materials to buy, each with its
// status, the purchase order that buys it and a remark; an optional supplier
// block; the last three purchases of the material under the cursor. Items
// are typed, imported from a production order's shortages (F12) or carried
// over from every pending item into a new request.
#include "frames/cadastro_base.h"
#include "frames/grade_detalhe.h"

class QGroupBox;
class QLabel;
class QLineEdit;

// The request the map asks the screen to open (0: none); read once when shown.
inline int SolicitacaoAbrirPeloMapa = 0;

class Tfrmmov_solicitacao_ordem_compra : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_solicitacao_ordem_compra(QWidget* parent = nullptr);
    ~Tfrmmov_solicitacao_ordem_compra() override;

    ui::DataLineEdit* edtnumero = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    QLabel* lblimportar = nullptr;
    QLabel* lblgerar_nova_solicitacao = nullptr;
    QWidget* pnfornecedor = nullptr;
    ui::DataCodeEdit* edtfornecedor = nullptr;
    ui::DataLineEdit* edtnome_fornecedor = nullptr;
    ui::DataLineEdit* edtendereco_fornecedor = nullptr;
    ui::DataLineEdit* edtfone_fornecedor = nullptr;
    ui::DataLineEdit* edtcontato = nullptr;
    GradeDetalhe* dbmateria_prima = nullptr;
    QLabel* lbmaterial = nullptr;
    QLineEdit* edtfornecedor_compra[3] = {};
    QLineEdit* edtvalor_compra[3] = {};
    QLabel* lbusuario = nullptr;
    QPushButton* btnimprimir = nullptr;

    // "Importar Materiais da Ordem de Produção (F12)".
    void lblimportarClick();
    // "Gerar Nova Solicitação".
    void lblgerar_nova_solicitacaoClick();
    // "&Imprimir": the request through the print hub or the customer hook.
    void imprimir();
    // The six purchase boxes for a material.
    void MostrarUltimasCompras(int material);
    // The supplier block and the purchase-order column by the company's switches.
    void AjustarTelaParametros();
    // The print limit of items through the customer hook.
    static int LimiteItensImpressao() { return 14; }

protected:
    bool verificarCampos() override;
    void excluirDetalhes(db::Transaction& tr) override;
    void registroCarregado() override;
    void aposGravar(const QVariant& codigo) override;
    void iniciarRegistro() override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override { return QString(); }

private:
    void montarCabecalho();
    void montarItens();
    void montarResumo(QWidget* pai);
    void aplicarFornecedor(const QVariant& codigo);
    void aplicarMaterial(int codigo);
    int numeroMostrado() const;
    bool gravada() const;
    QString campoItem(const char* campo) const;
    bool avulsos_ = false;
    bool usaPedido_ = false;
    int linhasDa_ = -1;
};
