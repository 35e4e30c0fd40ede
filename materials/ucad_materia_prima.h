#pragma once
// The raw material screen: an item of PRODUTO kept as a material, with its
// units and conversion, classification, costs and markup, fiscal and
// fixed-asset SPED data, the last purchase, the bar codes, supplier codes and
// purchase units, and the read-only tabs of where it was bought, ordered,
// priced, used and consumed. F2 on the cubage opens the packagings.
#include "frames/cadastro_base.h"
#include "frames/grade_detalhe.h"
#include "products/campos_item.h"

#include <functional>
#include <memory>
#include <optional>

// An item of the company named by a code field of a material (its main
// asset, its primary material); none when not stored.
struct ItemLidoMateria {
    QString descricao, unidadeCompra, tipoMateriaPrima, inativo;
};
std::optional<ItemLidoMateria> LerItemMateria(db::Transaction& tr, int codigo);
// "O Item  <descrição>  está inativo."
QString MensagemItemInativoMateria(const QString& descricao);

class QGroupBox;
class QLabel;
class QTabWidget;
class QTableView;

class Tfrmcad_materia_prima : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_materia_prima(QWidget* parent = nullptr);
    ~Tfrmcad_materia_prima() override;

    // Header.
    ui::DataLineEdit* edtespessura_tecnica = nullptr;
    ui::DataLineEdit* edtreferencia = nullptr;
    ui::DataCodeEdit* edtestrutura = nullptr;
    ui::DataCodeEdit* edtplano_contas = nullptr;
    QLabel* lbduplica = nullptr;

    QTabWidget* pc = nullptr;
    QWidget* tsinformacoes_gerais = nullptr;
    QWidget* tstributacao = nullptr;
    QWidget* tssped_fiscal = nullptr;
    QWidget* tsproducao = nullptr;
    QTabWidget* pcultima_compra = nullptr;
    QWidget* tsultima_compra = nullptr;
    QWidget* tsicms_st_retido = nullptr;
    QWidget* tsnotas_fiscais = nullptr;
    QWidget* tscodigo_barra = nullptr;
    QWidget* tsgrade_fornecedor = nullptr;
    QWidget* tsunidade_compra = nullptr;
    QWidget* tspedidos = nullptr;
    QWidget* tsalteracoes_precos = nullptr;
    QWidget* tslista_produtos = nullptr;
    QWidget* tsconsumo = nullptr;
    QWidget* tsacerto_estoque = nullptr;

    // " Informações Gerais ".
    ui::DataCodeEdit* edtunidade_compra = nullptr;
    ui::DataCodeEdit* edtunidade = nullptr;
    ui::DataLineEdit* edtunidade_conversao = nullptr;
    ui::DataComboBox* cbtipo_material = nullptr;
    ui::DataLineEdit* edtmaterial_primario = nullptr;
    QLineEdit* edtdescricao_material_primario = nullptr;
    QLineEdit* edtunidade_material_primario = nullptr;
    ui::DataLineEdit* edtsaldo = nullptr;
    ui::DataLineEdit* edtminima = nullptr;
    ui::DataLineEdit* edtestoque_em_uso = nullptr;
    ui::DataLineEdit* edtpreco_custo = nullptr;
    ui::DataLineEdit* edtdata_alteracao_preco_custo = nullptr;
    ui::DataLineEdit* edtcompra_custo_medio = nullptr;
    ui::DataLineEdit* edtlucro = nullptr;
    ui::DataLineEdit* edtpreco_venda = nullptr;
    QLineEdit* edtsaldo_financeiro = nullptr;
    ui::DataLineEdit* edtcubagem = nullptr;
    ui::DataLineEdit* edtcomprimento = nullptr;
    QLineEdit* edtpeso_producao_calc = nullptr;
    ui::DataLineEdit* edttamanho_chapa = nullptr;
    ui::DataLineEdit* edtcompra_preco = nullptr;
    QGroupBox* gbconfiguracoes_gerais = nullptr;
    ui::DataCodeEdit* edtgrupo_material = nullptr;
    ui::DataCodeEdit* edtsubgrupo_material = nullptr;
    ui::DataCodeEdit* edtfamilia_material = nullptr;
    ui::DataCodeEdit* edtsubfamilia_material = nullptr;

    // " Tributação ", SPED and production.
    CamposFiscaisItem fiscais;
    ui::DataLineEdit* edtcodigo_anp = nullptr;
    ui::DataCodeEdit* edttipo_item_produto = nullptr;
    ui::DataCodeEdit* edtgenero_item_produto = nullptr;
    ui::DataCodeEdit* edtlista_servico = nullptr;
    ui::DataComboBox* cbtipo_patrimonio = nullptr;
    ui::DataLineEdit* edtpatrimonio_principal = nullptr;
    QLineEdit* edtdescricao_patrimonio_principal = nullptr;
    QLineEdit* edtnome_fornecedor_compra = nullptr;
    ui::DataCodeEdit* edtplano_contas_patrimonio = nullptr;
    ui::DataLineEdit* edttotal_parcelas_patrimonio = nullptr;
    ui::DataCodeEdit* edtcentro_custo_patrimonio = nullptr;
    ui::DataLineEdit* edtfuncao_patrimonio = nullptr;
    ui::DataCodeEdit* edtprocesso_producao = nullptr;
    QGroupBox* gbsetor_producao = nullptr;
    ui::DataCodeEdit* edtsetor_producao = nullptr;
    QGroupBox* gbvariacao_tabela_custo = nullptr;

    // Bottom.
    ui::DataCheckBox* ckinativo = nullptr;
    ui::DataCheckBox* ckcontrola_estoque = nullptr;
    ui::DataCheckBox* cktipo_produto = nullptr;
    ui::DataCheckBox* cktipo_materia_prima = nullptr;

    // Grids of the item's own rows.
    GradeDetalhe* dbcodigo_barra = nullptr;     // PRODUTO_CODIGO_BARRA
    GradeDetalhe* dbgrade_fornecedor = nullptr; // PRODUTO_GRADE_FORNECEDOR
    GradeDetalhe* dbunidade_compra = nullptr;   // PRODUTO_UNIDADE_COMPRA
    // The read-only usage tabs.
    QTableView* dbnotas_fiscais = nullptr;
    QTableView* dbpedidos = nullptr;
    QTableView* dbalteracoes_precos = nullptr;
    QTableView* dblista_produtos = nullptr;
    QTableView* dbconsumo = nullptr;
    QTableView* dbacerto_estoque = nullptr;
    QLabel* lbconsumo_medio = nullptr;
    QLabel* lbconsumo_total = nullptr;

    // The XML item of the purchase invoice's matching (MaterialXml) into the
    // shown material, stored; false when refused or not confirmed.
    bool importarXml();
    // F2 on the cubage: the material saved, the packagings, the cubage read back.
    void embalagem();
    // F12: a copy under the next code, without purchase history, cost or stock.
    void duplicar();
    // Ctrl+H.
    void historico();
    // Saves the material as entering a grid does; false when refused.
    bool gravarParaDetalhe();
    // The detail grids and usage tabs reopened for the shown code.
    void CarregarDetalhesMateriaPrima();
    QLabel* rotulo(QWidget* campo) const;
    // The usage tab datasets (for their figures and tests).
    db::EditableDataset& dadosUso(int indice) const { return *uso_.at(indice); }
    enum { UsoNotas, UsoPedidos, UsoPrecos, UsoProdutos, UsoConsumo, UsoAcerto };

protected:
    void valoresPadrao(db::RecordSet& registro) override;
    bool verificarCampos() override;
    bool podeExcluir() override;
    void excluirDetalhes(db::Transaction& tr) override;
    void antesGravar() override;
    void aposGravar(const QVariant& codigo) override;
    void registroCarregado() override;
    void prepararTela() override;
    void iniciarRegistro() override;
    void screenShown() override;
    void screenClosing() override;
    QString observacaoLog() const override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montarCabecalho();
    void montarInformacoesGerais(QWidget* pagina);
    void montarSped(QWidget* pagina);
    void montarProducao(QWidget* pagina);
    void montarUltimaCompra(QWidget* pagina);
    void montarGrades();
    void montarUnidadesCompra(QWidget* pagina);
    void montarUso();
    void montarTeclas();
    void aplicarChaves();
    void mostrarCalculados();
    void saiuMarkup();
    void saiuPrecoCusto();
    // The cost a typed one is compared with: the shown material's.
    void tomarCustoAoEntrar();
    void saiuMaterialPrimario();
    void pesquisarMaterialPrimario();
    void saiuPatrimonioPrincipal();
    void pesquisarPatrimonioPrincipal();
    void lerItemVinculado(const char* coluna, QLineEdit* descricao, QLineEdit* unidade);
    void mostrarFornecedorCompra();
    void mostrarSaldo();
    void cancelarGrades();
    void editarSeNavegando();
    double valor(const char* coluna) const;
    QString texto(const char* coluna) const;
    QString descricaoEstrutura(const QString& codigo);

    std::vector<std::unique_ptr<db::EditableDataset>> uso_;
    double saldoMostrado_ = 0;
    double custoAoEntrar_ = 0;
    bool importandoXml_ = false;
    std::function<void()> releSubgrupo_;
    std::function<void()> releSubfamilia_;
    bool gravandoParaGrade_ = false;
};
