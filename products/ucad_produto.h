#pragma once
// The product registration screen: one item of PRODUTO with its header fields,
// the tax, SPED, export, vehicle, fuel and parameter tabs, the photo, the
// identification grids (bar codes with their balances, supplier codes,
// colours, further descriptions, drawings, the FCI list) and the size grid;
// F2 on the cubage opens the packagings; F11, F12 and the copies in the
// sister companies are products/duplicacao_produto. The composition and
// production pages are ComposicaoProduto's; the cost sheet's values plug in
// through ExtensaoCadastroProduto.
#include "frames/cadastro_base.h"
#include "frames/grade_detalhe.h"
#include "products/grades_item.h"

#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class ComposicaoProduto;
class QGroupBox;
class QLabel;
class QTabWidget;
class Tfrmcad_produto;

// What the composition, costing and duplication parts add to the screen.
class ExtensaoCadastroProduto {
public:
    virtual ~ExtensaoCadastroProduto() = default;
    // The screen is being shown, its switches applied (its own pages and
    // columns follow their switches here).
    virtual void prepararTela() {}
    // An item was loaded (its own grids are open): the extension's grids and
    // the composition totals follow.
    virtual void carregarDetalhes(int /*produto*/) {}
    // A new record: its grids empty, its totals cleared.
    virtual void novoRegistro() {}
    // Before a save: the unposted rows of its grids are dropped.
    virtual void cancelarPendentes() {}
    // A save the user started (the button or F10) was committed.
    virtual void aposGravarPeloUsuario(int /*produto*/) {}
    // Before the item is deleted (the copies in other companies go first).
    virtual void antesExcluir(int /*produto*/) {}
    // The packaging screen closed and the cubage was read back.
    virtual void aposEmbalagem(int /*produto*/) {}
    // "&Custo".
    virtual void custo();
};

namespace db {
class Transaction;
}
// Another item of the company holding the reference (none when empty): its
// code and the message naming it. The locked form reads it after taking the
// company's reference lock in `tr`, where the row is stored: two stations
// storing one reference meet at that lock, and the later one finds the
// earlier's item.
std::optional<std::pair<int, QString>> DonoDaReferencia(db::Transaction& tr, int empresa, const QString& referencia,
                                                        int exceto);
std::optional<std::pair<int, QString>> DonoDaReferenciaTravada(db::Transaction& tr, int empresa,
                                                               const QString& referencia, int exceto);

using FabricaExtensaoCadastroProduto = std::function<std::unique_ptr<ExtensaoCadastroProduto>(Tfrmcad_produto&)>;
// The extension every product screen created from here on gets.
void DefinirExtensaoCadastroProduto(FabricaExtensaoCadastroProduto fabrica);

class Tfrmcad_produto : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_produto(QWidget* parent = nullptr);
    ~Tfrmcad_produto() override;

    // Header.
    ui::DataCodeEdit* edtunidade = nullptr;
    ui::DataCodeEdit* edtreferencia = nullptr;
    ui::DataLineEdit* edtespessura_tecnica = nullptr;
    ui::DataComboBox* cbclassificacao_produto = nullptr;
    ui::DataCodeEdit* edtgrupo = nullptr;
    ui::DataCodeEdit* edtsubgrupo = nullptr;
    ui::DataLineEdit* edtpreco_custo = nullptr;
    ui::DataLineEdit* edtpreco_venda = nullptr;
    ui::DataLineEdit* edtdata_alteracao_preco_venda = nullptr;
    ui::DataLineEdit* edtlucro = nullptr;
    ui::DataLineEdit* edtpercentual_lucro = nullptr;
    ui::DataLineEdit* edtintervalo = nullptr;
    ui::DataLineEdit* edtpreco_minimo = nullptr;
    ui::DataLineEdit* edtpreco_maximo = nullptr;
    ui::DataLineEdit* edtsaldo = nullptr;
    ui::DataLineEdit* edtpercentual_comissao = nullptr;
    ui::DataLineEdit* edtpercentual_comissao_repres = nullptr;
    ui::DataLineEdit* edtpeso_bruto = nullptr;
    ui::DataLineEdit* edtpeso_liquido = nullptr;
    ui::DataLineEdit* edtvolume = nullptr;
    ui::DataLineEdit* edtcubagem = nullptr;
    ui::DataCodeEdit* edtplano_contas = nullptr;
    ui::DataLineEdit* edtpeso_metro_cubico = nullptr;
    ui::DataLineEdit* edtpeso_producao = nullptr;
    ui::DataCodeEdit* edtestrutura_produto = nullptr;
    ui::DataLineEdit* edtordem = nullptr;
    ui::DataLineEdit* edtnumero_pallets = nullptr;
    ui::DataLineEdit* edtcomprimento = nullptr;
    ui::DataCheckBox* cktipo_produto = nullptr;
    ui::DataCheckBox* cktipo_materia_prima = nullptr;

    // Tabs.
    QTabWidget* pc = nullptr;
    QWidget* tstributacao = nullptr;
    QWidget* tsicms_st_retido = nullptr;
    QWidget* tssped_fiscal = nullptr;
    QWidget* tsdescricao = nullptr;
    QWidget* tscomposicao = nullptr;
    QWidget* tslista_desenho = nullptr;
    QWidget* tscodigo_barra = nullptr;
    QWidget* tsgrade_fornecedor = nullptr;
    QWidget* tsgrade = nullptr;
    QWidget* tsdetalhamento = nullptr;
    QWidget* tsfoto = nullptr;
    QWidget* tscores = nullptr;
    QWidget* tsfci = nullptr;
    QWidget* tsdocumento_exportacao = nullptr;
    QWidget* tsveiculo = nullptr;
    QWidget* tscombustivel = nullptr;
    QWidget* tsparametros = nullptr;
    QTabWidget* pccomposicao = nullptr;
    QWidget* tsmedidas = nullptr;

    // " Tributação ", "ICMS ST Retido", " SPED FISCAL ".
    ui::DataCodeEdit* edttributo = nullptr;
    ui::DataCodeEdit* edtlegislacao = nullptr;
    ui::DataCodeEdit* edtnatureza_operacao = nullptr;
    ui::DataCodeEdit* edtnatureza_operacao_entrada = nullptr;
    ui::DataCodeEdit* edtclassificacao_fiscal = nullptr;
    ui::DataCodeEdit* edttributo_pis = nullptr;
    ui::DataCodeEdit* edttributo_cofins = nullptr;
    ui::DataCodeEdit* edttributo_ipi = nullptr;
    ui::DataCodeEdit* edtcenq = nullptr;
    ui::DataCodeEdit* edtmotivo_desoneracao_icms = nullptr;
    ui::DataCodeEdit* edtcest = nullptr;
    ui::DataCodeEdit* edtbeneficio_fiscal = nullptr;
    ui::DataLineEdit* edtobservacao_faturamento_produto = nullptr;
    ui::DataCodeEdit* edttipo_item_produto = nullptr;
    ui::DataCodeEdit* edtgenero_item_produto = nullptr;
    ui::DataCodeEdit* edtlista_servico = nullptr;
    ui::DataLineEdit* edtdescricao_exportacao = nullptr;
    ui::DataLineEdit* edtcodigo_anp = nullptr;
    ui::DataCodeEdit* edtveiculo_cor = nullptr;
    ui::DataMemo* mmdetalhamento = nullptr;
    ui::DataCheckBox* ckveiculo = nullptr;
    ui::DataCheckBox* ckgera_programacao_lote = nullptr;
    ui::DataCheckBox* ckcontrola_lote = nullptr;
    ui::DataCheckBox* ckinativo = nullptr;
    ui::DataCodeEdit* edtproduto_em_processo = nullptr;
    QGroupBox* gbbase_composicao = nullptr;
    QGroupBox* gbvariacao_tabela_custo = nullptr;

    // " Grade ".
    ui::DataCodeEdit* edtgrade_produto = nullptr;
    QList<QLineEdit*> edttamanhos;

    // Identification grids.
    GradeDetalhe* dbcodigo_barra = nullptr;     // PRODUTO_CODIGO_BARRA
    QLabel* lbtotal_codigo_barra = nullptr;     // "T.O.T.A.L. ==>" and the item's balance
    GradeDetalhe* dbgrade_fornecedor = nullptr; // PRODUTO_GRADE_FORNECEDOR
    GradeDetalhe* dbcores = nullptr;            // PRODUTO_CORES
    GradeDetalhe* dbdescricao = nullptr;        // PRODUTO_DESCRICAO
    GradeDetalhe* dbdesenho = nullptr;          // PRODUTO_DESENHO
    QTableView* dbfci = nullptr;                // FCI, listed only
    // The composition's material grid, set by the extension (an Enter target).
    QPointer<QWidget> dbbase_composicao;

    // Photo.
    QLabel* imgfoto = nullptr;
    QPushButton* btnadicionar_foto = nullptr;
    QPushButton* btnabrir_foto = nullptr;
    QPushButton* btnexcluir_foto = nullptr;
    // The picture file chosen for "add" (a file dialog; tests replace it).
    std::function<QString()> escolherArquivoFoto;

    QPushButton* btnImprimir = nullptr;
    QPushButton* btnCusto = nullptr;
    QPushButton* btnficha_montagem = nullptr; // " Composição Técnica ": the assemblies

    ExtensaoCadastroProduto& extensao() { return *extensao_; }
    // The composition and production pages with their totals.
    ComposicaoProduto& composicao() { return *composicao_; }

    // The item's own detail grids reopened for the shown code (then the
    // extension's), CarregarDetalhesProduto.
    void CarregarDetalhesProduto();
    // The required labels drawn red for the classification shown.
    void marcarObrigatorios();
    // F2 on the cubage: the item saved, the packagings, the cubage read back.
    void embalagem();
    // "&Imprimir".
    void imprimir();
    // Saves the item as entering a grid does (no after-save steps); false when refused.
    bool gravarParaDetalhe();
    // The photo buttons.
    void adicionarFoto();
    void abrirFoto();
    void excluirFoto();
    void mostrarFoto();
    // The history report of this screen (Ctrl+H).
    void historico();
    // The row differs from what was loaded.
    bool registroAlterado() const;
    // The label of a field (for the required marking and the tests).
    QLabel* rotulo(QWidget* campo) const;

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
    void screenClosing() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montarCabecalho();
    void montarPaginas();
    void montarTributacao(QWidget* pagina);
    void montarSped(QWidget* pagina);
    void montarVeiculo(QWidget* pagina);
    void montarParametros(QWidget* pagina);
    void montarFoto(QWidget* pagina);
    void montarGradeTamanhos(QWidget* pagina);
    void montarTeclas();
    void aplicarChaves();
    // The identification grids (ucad_produto_grades.cpp).
    void montarCodigosBarra(QWidget* pagina);
    void montarGradeFornecedor(QWidget* pagina);
    void montarCores(QWidget* pagina);
    void montarDescricoes(QWidget* pagina);
    void montarDesenhos(QWidget* pagina);
    void montarFci(QWidget* pagina);
    void reabrirGradesIdentificacao(int produto);
    // The bar codes' colour column: COR_PRODUTO typed, or the colour's code.
    void aplicarColunaCorCodigoBarra();
    void cancelarGrades();
    // Where Enter on an empty last row leaves each grid for (the first shown).
    void definirSaidasGrades();
    // The bar code typed on a row: accepted, or refused with the owner named.
    QVariant codigoBarraDigitado(const QString& texto);
    QVariant desenhoDigitado(const QString& texto);
    void lerDesenho(const QVariant& codigo);
    void mostrarSaldoProduto();
    int proximaSequencia(const QString& tabela, GradeDetalhe* grade);
    OpcoesGradeItem opcoesGradesItem();

    // Header rules.
    void saiuPrecoCusto();
    void saiuPrecoVenda();
    void saiuIntervalo();
    void entrouPercentualLucro();
    void saiuPercentualLucro();
    void saiuReferencia();
    // Another item holding the reference: its code and the message naming it.
    std::optional<std::pair<int, QString>> donoDaReferencia(const QString& referencia);
    void lerGrade(const QVariant& codigo);
    void mostrarGrade();
    void veiculoMudou();
    void focarPrimeiroMostrado(const QList<QPointer<QWidget>>& campos);
    double valor(const char* coluna) const;
    void definir(const char* coluna, double v);
    void editarSeNavegando();
    QVariantList valoresDoRegistro() const;
    QString baseFoto() const;

    std::unique_ptr<ExtensaoCadastroProduto> extensao_;
    ComposicaoProduto* composicao_ = nullptr; // a child of the screen
    std::function<void()> releSubgrupo_;
    QVariantList valoresCarregados_;
    double saldoMostrado_ = 0;
    double percentualLucroAoEntrar_ = 0;
    bool referenciaDigitada_ = false;
    bool usaPercentualLucro_ = false;
    bool corProdutoInformada_ = false;
    bool fciMostrado_ = false;
    bool gravandoParaGrade_ = false; // a grid being entered saves the item
    QHash<QString, QPointer<QTabWidget>> abasDoCampo_;
    std::unique_ptr<db::EditableDataset> qrfci_;
};
