#include "products/ucad_produto.h"

#include "fiscal_tables/consultas_fiscais.h"
#include "frames/cadastro_produto.h"
#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "products/campos_item.h"
#include "products/composicao_produto.h"
#include "products/custo_produto.h"
#include "products/duplicacao_produto.h"
#include "products/foto_produto.h"
#include "products/tela_item.h"
#include "products/regras_produto.h"
#include "products/saldo_produto.h"
#include "services/funcoes_arquivo.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/impressao_texto.h"
#include "services/erros.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/numeracao.h"
#include "services/parsis.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/file_dialogs.h"

#include <QFile>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

FabricaExtensaoCadastroProduto& fabricaExtensaoProduto()
{
    static FabricaExtensaoCadastroProduto fabrica;
    return fabrica;
}

QList<QPair<QString, QVariant>> itensCodigo(const QStringList& textos, int primeiro = 1)
{
    QList<QPair<QString, QVariant>> itens;
    for (int i = 0; i < textos.size(); ++i)
        itens.append({textos[i], primeiro + i});
    return itens;
}


} // namespace

void ExtensaoCadastroProduto::custo()
{
    AbrirFormulario(QStringLiteral("Tfrmmov_planilha_custo_produto"), nullptr, true);
}

void DefinirExtensaoCadastroProduto(FabricaExtensaoCadastroProduto fabrica)
{
    fabricaExtensaoProduto() = std::move(fabrica);
}

// ---- Construction ------------------------------------------------------------------------

Tfrmcad_produto::Tfrmcad_produto(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_produto"), QStringLiteral("Cadastro de Produtos..."),
                       DeclaracaoCadastroItem(QStringLiteral("Descrição do Produto"), QStringLiteral("Tfrmcons_produto"),
                                              QStringLiteral("TIPO_PRODUTO = '2'"), QStringLiteral("Cadastro do Produto")), parent)
{
    AbrirParametrosEmpresa();
    escolherArquivoFoto = [this] {
        return ui::getOpenFileName(this, QStringLiteral("Foto do Produto"), QString(),
                                   QStringLiteral("Fotos (*.jpg *.jpeg *.bmp *.JPG *.JPEG *.BMP)"));
    };
    edtdescricao->setMaximumLength(120);
    LimparDescricaoAoSair(*this);

    montarCabecalho();
    montarPaginas();
    composicao_ = new ComposicaoProduto(*this);
    montarTeclas();

    btnImprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnImprimir"), btnSair);
    btnCusto = adicionarBotao(QStringLiteral("&Custo"), QStringLiteral("btnCusto"), btnImprimir);
    btnCusto->setToolTip(QStringLiteral("Planilha de Custo do Produto"));
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger) { imprimir(); }, btnImprimir});
    declareAction(QStringLiteral("custo"), {[this](ui::Trigger origem) {
                                                // A click saves the product first.
                                                if (origem == ui::Trigger::Button && !gravarParaDetalhe())
                                                    return;
                                                if (VersaoCompilacao == QLatin1String("metalurgica_gasmour")) {
                                                    CustoPlanilhaCliente(*this);
                                                    return;
                                                }
                                                {
                                                    RestaurarTelaAtiva restaurar{windowTitle()};
                                                    extensao_->custo();
                                                }
                                                // What the cost sheet stored.
                                                if (query1->isActive() && query1->state() != db::DatasetState::Insert)
                                                    carregar(query1->field(QStringLiteral("CADASTRO")).value());
                                            },
                                            btnCusto});
    if (QBoxLayout* linha = qobject_cast<QBoxLayout*>(btnGravar->parentWidget()->layout()->itemAt(
            btnGravar->parentWidget()->layout()->count() - 1)->layout())) {
        auto* dicas = new QLabel(QStringLiteral("( F11 ) Cadastra Produto em Processo...\n"
                                                "( F12 ) Duplica Cadastro do Produto..."),
                                 this);
        linha->insertWidget(0, dicas);
    }

    montar();
    SaldoPorDiferencaItem(*this, [this] { return saldoMostrado_; }, QString::fromLatin1(HistoricoSaldoCadastroProduto));
    // A unique reference is looked for again where the row is stored, under
    // the company's reference lock: another station may have stored it since
    // the save's check.
    query1->aposEscrever = [this, saldo = std::move(query1->aposEscrever)](bool inserindo) {
        if (ParametroAtivo(QStringLiteral("USA_REFERENCIA_UNICA_PRODUTO"))) {
            if (const auto outro = DonoDaReferenciaTravada(*trquery1, EmpresaAtual,
                                                           query1->field(QStringLiteral("REFERENCIA")).asString().trimmed(),
                                                           query1->field(QStringLiteral("CADASTRO")).asInt()))
                throw ErroRecusa(outro->second);
        }
        saldo(inserindo);
    };
    connect(this, &TfrmCadastroBase::registroExcluido, this, [](const QVariant& codigo) {
        // The photo goes only once the item is gone.
        RemoverFotosProduto(EmpresaAtual, codigo.toInt());
    });

    extensao_ = fabricaExtensaoProduto() ? fabricaExtensaoProduto()(*this) : nullptr;
    if (!extensao_)
        extensao_ = std::make_unique<ExtensaoCadastroProduto>();

    // After the composition page's own content.
    btnficha_montagem = new QPushButton(QStringLiteral("Ficha Montagem"), tscomposicao);
    btnficha_montagem->setObjectName(QStringLiteral("btnficha_montagem"));
    btnficha_montagem->setAutoDefault(false);
    if (auto* caixa = qobject_cast<QBoxLayout*>(tscomposicao->layout()))
        caixa->addWidget(btnficha_montagem, 0, Qt::AlignLeft);
    connect(btnficha_montagem, &QPushButton::clicked, this, [this] { AbrirFichaMontagem(*this); });
}

Tfrmcad_produto::~Tfrmcad_produto() = default;

void Tfrmcad_produto::montarCabecalho()
{
    auto* caixa = new QWidget(this);
    auto* grade = new QGridLayout(caixa);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->setVerticalSpacing(2);
    formulario()->addRow(caixa);

    // Unit and reference or complement.
    adicionarEm(CelulaItem(grade, 0, 0, 2));
    edtunidade = AdicionarUnidadeItem(*this, QStringLiteral("UNIDADE"), QStringLiteral("Unidade"), QStringLiteral("Produto"));

    QFormLayout* celulaReferencia = CelulaItem(grade, 0, 2, 2);
    adicionarEm(celulaReferencia);
    CampoReferencia referencia;
    referencia.cadastro = cadastros::referencia();
    referencia.coluna = QStringLiteral("REFERENCIA");
    referencia.rotulo = QStringLiteral("Referência");
    referencia.textoPesquisaCodigo = true;
    referencia.tamanhoResposta = 18;
    referencia.validaAoSair = false;
    edtreferencia = adicionarReferencia(referencia);
    edtreferencia->descriptionEdit()->hide();
    connect(edtreferencia->codeEdit(), &ui::DataLineEdit::changedByUser, this, [this] { referenciaDigitada_ = true; });
    connect(edtreferencia, &ui::DataCodeEdit::left, this, [this] { saiuReferencia(); });
    edtespessura_tecnica = adicionarTexto(QStringLiteral("Complemento do Produto"), QStringLiteral("ESPESSURA_TECNICA"));

    // Group and subgroup.
    adicionarEm(CelulaItem(grade, 1, 0, 2));
    CampoReferencia grupo;
    grupo.cadastro = cadastros::grupoProduto();
    grupo.coluna = QStringLiteral("GRUPO");
    grupo.rotulo = QStringLiteral("Grupo");
    grupo.aoSair = [this](const QVariant&) { releSubgrupo_(); };
    grupo.aoEscolher = grupo.aoSair;
    edtgrupo = adicionarReferencia(grupo);
    edtgrupo->codeEdit()->setMaximumWidth(70);

    QFormLayout* celulaSubgrupo = CelulaItem(grade, 1, 2, 2);
    DeclaracaoSubclasseItem subgrupo = SubgrupoProdutoItem();
    subgrupo.textoPesquisaDoPai = [this] { return edtdescricao->text(); };
    const CampoSubclasseItem sub = CriarSubclasseItem(*this, this, QStringLiteral("edtsubgrupo"), subgrupo, edtgrupo);
    edtsubgrupo = sub.campo;
    releSubgrupo_ = sub.reler;
    celulaSubgrupo->addRow(QStringLiteral("SubGrupo"), edtsubgrupo);

    // Prices.
    const auto numero = [this, grade](int linha, int coluna, const QString& rotulo, const QString& campo,
                                      const QString& exibe, const QString& edita) {
        adicionarEm(CelulaItem(grade, linha, coluna));
        ui::DataLineEdit* e = adicionarTexto(rotulo, campo, ui::CharCase::Normal);
        FormatoNumeroItem(e, exibe, edita);
        return e;
    };
    edtpreco_custo = numero(2, 0, QStringLiteral("Preço Custo"), QStringLiteral("PRECO_CUSTO"), QStringLiteral(",0.000"),
                            QStringLiteral("0.000"));
    edtpreco_venda = numero(2, 1, QStringLiteral("Preço Venda"), QStringLiteral("PRECO_VENDA"), QStringLiteral(",0.000"),
                            QStringLiteral("0.000"));
    adicionarEm(CelulaItem(grade, 2, 2));
    edtdata_alteracao_preco_venda = adicionarTexto(QStringLiteral("Alteração Preço"),
                                                   QStringLiteral("DATA_ALTERACAO_PRECO_VENDA"), ui::CharCase::Normal);
    edtdata_alteracao_preco_venda->setMaximumWidth(110);
    QFormLayout* celulaMargem = CelulaItem(grade, 2, 3);
    adicionarEm(celulaMargem);
    edtlucro = adicionarTexto(QStringLiteral("Markup"), QStringLiteral("LUCRO"), ui::CharCase::Normal);
    FormatoNumeroItem(edtlucro, QStringLiteral(",0.000"), QStringLiteral("0.000"));
    edtpercentual_lucro = adicionarTexto(QStringLiteral("% Lucro"), QStringLiteral("PERCENTUAL_LUCRO"),
                                         ui::CharCase::Normal);
    FormatoNumeroItem(edtpercentual_lucro, QStringLiteral(",0.000"), QStringLiteral("0.000"));
    edtintervalo = numero(3, 0, QStringLiteral("% Intervalo"), QStringLiteral("INTERVALO"), QStringLiteral(",0.00"),
                          QStringLiteral("0.00"));
    edtpreco_minimo = numero(3, 1, QStringLiteral("Preço Mínimo"), QStringLiteral("PRECO_MINIMO"),
                             QStringLiteral(",0.00"), QStringLiteral("0.00"));
    edtpreco_maximo = numero(3, 2, QStringLiteral("Preço Máximo"), QStringLiteral("PRECO_MAXIMO"),
                             QStringLiteral(",0.00"), QStringLiteral("0.00"));
    edtsaldo = numero(3, 3, QStringLiteral("Estoque"), QStringLiteral("SALDO"), QStringLiteral(",0.000"),
                      QStringLiteral("0.000"));
    edtpercentual_comissao = numero(4, 0, QStringLiteral("Comissão (Vend.)"), QStringLiteral("PERCENTUAL_COMISSAO"),
                                    QStringLiteral(",0.00"), QStringLiteral("0.00"));
    edtpercentual_comissao_repres =
        numero(4, 1, QStringLiteral("Comissão (Rep.)"), QStringLiteral("PERCENTUAL_COMISSAO_REPRES"),
               QStringLiteral(",0.00"), QStringLiteral("0.00"));
    edtpeso_bruto = numero(4, 2, QStringLiteral("Peso Bruto"), QStringLiteral("PESO_BRUTO"), QStringLiteral(",0.00000"),
                           QStringLiteral("0.00000"));
    edtpeso_liquido = numero(4, 3, QStringLiteral("Peso Liquido"), QStringLiteral("PESO_LIQUIDO"),
                             QStringLiteral(",0.00000"), QStringLiteral("0.00000"));
    edtvolume = numero(5, 0, QStringLiteral("Volume"), QStringLiteral("VOLUME"), QStringLiteral(",0.00000"),
                       QStringLiteral("0.00000"));
    edtcubagem = numero(5, 1, QStringLiteral("Cubagem (F2)"), QStringLiteral("CUBAGEM"), QStringLiteral(",0.000"),
                        QStringLiteral("0.000"));
    edtcubagem->setReadOnly(true);
    edtpeso_metro_cubico = numero(5, 2, QStringLiteral("Peso m³"), QStringLiteral("PESO_METRO_CUBICO"),
                                  QStringLiteral(",0.000"), QStringLiteral("0.000"));
    edtpeso_producao = numero(5, 3, QStringLiteral("Peso Produção"), QStringLiteral("PESO_PRODUCAO"),
                              QStringLiteral(",0.00000"), QStringLiteral("0.00000"));
    connect(edtpreco_custo, &ui::DataLineEdit::left, this, [this] { saiuPrecoCusto(); });
    connect(edtpreco_venda, &ui::DataLineEdit::left, this, [this] { saiuPrecoVenda(); });
    connect(edtintervalo, &ui::DataLineEdit::left, this, [this] { saiuIntervalo(); });
    connect(edtpercentual_lucro, &ui::DataLineEdit::left, this, [this] { saiuPercentualLucro(); });
    edtpercentual_lucro->installEventFilter(this);
    // The percentage a change is told against is the shown product's, also
    // when another one comes with the caret still in the field.
    forgetWithRecord([this] { entrouPercentualLucro(); });

    // Account and structure.
    adicionarEm(CelulaItem(grade, 6, 0, 2));
    edtplano_contas = AdicionarPlanoContasItem(*this, QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano Contas"));
    adicionarEm(CelulaItem(grade, 6, 2, 2));
    CampoReferencia estrutura;
    estrutura.cadastro = cadastros::estruturaProduto();
    estrutura.coluna = QStringLiteral("ESTRUTURA_PRODUTO");
    estrutura.rotulo = QStringLiteral("Estrutura");
    estrutura.modoPesquisa = QStringLiteral("s");
    estrutura.textoPesquisaCodigo = true;
    estrutura.tamanhoResposta = 15;
    edtestrutura_produto = adicionarReferencia(estrutura);
    edtestrutura_produto->codeEdit()->setEditMask(QStringLiteral("##.##.##.###;1;_"));
    edtestrutura_produto->codeEdit()->setMaximumWidth(110);

    // Classification, order, pallets, length and the kind.
    adicionarEm(CelulaItem(grade, 7, 0));
    cbclassificacao_produto = new ui::DataComboBox(this);
    cbclassificacao_produto->setObjectName(QStringLiteral("cbclassificacao_produto"));
    cbclassificacao_produto->setTextItems({QStringLiteral("Acabado"), QStringLiteral("Componente")});
    cbclassificacao_produto->bind(dsquery, QStringLiteral("CLASSIFICACAO_PRODUTO"));
    adicionarCampo(QStringLiteral("Classificação Produto"), cbclassificacao_produto);
    connect(cbclassificacao_produto, &ui::DataComboBox::changedByUser, this, [this] { marcarObrigatorios(); });
    edtordem = numero(7, 1, QStringLiteral("Ordem"), QStringLiteral("ORDEM"), QString(), QString());
    edtnumero_pallets = numero(7, 2, QStringLiteral("N° Pallets"), QStringLiteral("NUMERO_PALLETS"),
                               QStringLiteral(",0.00"), QStringLiteral("0.00"));
    edtcomprimento = numero(7, 3, QStringLiteral("Comprimento"), QStringLiteral("COMPRIMENTO"),
                            QStringLiteral(",0.00000"), QStringLiteral("0.00000"));
    auto* tipo = new QGroupBox(QStringLiteral(" Tipo "), this);
    auto* h = new QHBoxLayout(tipo);
    h->setContentsMargins(4, 0, 4, 0);
    cktipo_produto = new ui::DataCheckBox(QStringLiteral("Produto"), tipo);
    cktipo_produto->setObjectName(QStringLiteral("cktipo_produto"));
    cktipo_produto->bind(dsquery, QStringLiteral("TIPO_PRODUTO"));
    cktipo_materia_prima = new ui::DataCheckBox(QStringLiteral("Matéria Prima"), tipo);
    cktipo_materia_prima->setObjectName(QStringLiteral("cktipo_materia_prima"));
    cktipo_materia_prima->bind(dsquery, QStringLiteral("TIPO_MATERIA_PRIMA"));
    h->addWidget(cktipo_produto);
    h->addWidget(cktipo_materia_prima);
    grade->addWidget(tipo, 8, 3);
    adicionarEm(nullptr);
}

void Tfrmcad_produto::montarPaginas()
{
    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    pc->tabBar()->setFocusPolicy(Qt::NoFocus);
    pc->setFocusPolicy(Qt::NoFocus);
    formulario()->addRow(pc);

    tstributacao = PaginaItem(pc, QStringLiteral("tstributacao"), QStringLiteral(" Tributação "));
    montarTributacao(tstributacao);

    tsicms_st_retido = PaginaItem(pc, QStringLiteral("tsicms_st_retido"), QStringLiteral("ICMS ST Retido"));
    adicionarEm(ColunasPaginaItem(tsicms_st_retido, 2).first());
    for (const auto& [rotulo, coluna] : std::initializer_list<std::pair<const char*, const char*>>{
             {"B.C. ICMS Retido", "BASE_ICMS_ST_RETIDO"},
             {"Alíq. ICMS Retido", "ALIQ_ICMS_ST_RETIDO"},
             {"Valor ICMS Retido", "VALOR_ICMS_ST_RETIDO"},
             {"Valor ICMS Substituto", "VALOR_ICMS_SUBSTITUTO"}})
        FormatoNumeroItem(adicionarTexto(QString::fromUtf8(rotulo), QString::fromLatin1(coluna), ui::CharCase::Normal),
                      QStringLiteral(",0.000"), QStringLiteral("0.000"));

    tssped_fiscal = PaginaItem(pc, QStringLiteral("tssped_fiscal"), QStringLiteral(" SPED FISCAL "));
    montarSped(tssped_fiscal);

    tsdescricao = PaginaItem(pc, QStringLiteral("tsdescricao"), QStringLiteral(" Descrição "));
    montarDescricoes(tsdescricao);

    tscomposicao = PaginaItem(pc, QStringLiteral("tscomposicao"), QStringLiteral(" Composição Técnica "));
    auto* layoutComposicao = new QVBoxLayout(tscomposicao);
    pccomposicao = new QTabWidget(tscomposicao);
    pccomposicao->setObjectName(QStringLiteral("pccomposicao"));
    pccomposicao->tabBar()->setFocusPolicy(Qt::NoFocus);
    layoutComposicao->addWidget(pccomposicao);
    tsmedidas = PaginaItem(pccomposicao, QStringLiteral("tsmedidas"), QStringLiteral("Medidas"));
    adicionarEm(ColunasPaginaItem(tsmedidas, 2).first());
    for (const auto& [rotulo, coluna] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Altura/Espessura", "ALTURA"}, {"Largura", "LARGURA"}, {"Comprimento", "COMPRIMENTO"}}) {
        ui::DataLineEdit* e = adicionarTexto(QString::fromUtf8(rotulo), QString::fromLatin1(coluna), ui::CharCase::Normal);
        e->setObjectName(QStringLiteral("edtmedida_") + QString::fromLatin1(coluna).toLower());
        FormatoNumeroItem(e, QStringLiteral(",0.00000"), QStringLiteral("0.00000"));
    }

    tslista_desenho = PaginaItem(pc, QStringLiteral("tslista_desenho"), QStringLiteral("  Lista de Desenhos  "));
    montarDesenhos(tslista_desenho);
    tscodigo_barra = PaginaItem(pc, QStringLiteral("tscodigo_barra"), QStringLiteral(" Códigos de Barra "));
    montarCodigosBarra(tscodigo_barra);
    tsgrade_fornecedor = PaginaItem(pc, QStringLiteral("tsgrade_fornecedor"), QStringLiteral(" Grade Fornecedor "));
    montarGradeFornecedor(tsgrade_fornecedor);
    tsgrade = PaginaItem(pc, QStringLiteral("tsgrade"), QStringLiteral(" Grade "));
    montarGradeTamanhos(tsgrade);

    tsdetalhamento = PaginaItem(pc, QStringLiteral("tsdetalhamento"), QStringLiteral("&Detalhamento"));
    auto* layoutDetalhe = new QVBoxLayout(tsdetalhamento);
    mmdetalhamento = new ui::DataMemo(tsdetalhamento);
    mmdetalhamento->setObjectName(QStringLiteral("mmdetalhamento"));
    mmdetalhamento->bind(dsquery, QStringLiteral("DETALHAMENTO"));
    mmdetalhamento->installEventFilter(this);
    layoutDetalhe->addWidget(mmdetalhamento);

    tsfoto = PaginaItem(pc, QStringLiteral("tsfoto"), QStringLiteral("Foto"));
    montarFoto(tsfoto);
    tscores = PaginaItem(pc, QStringLiteral("tscores"), QStringLiteral("Cores"));
    montarCores(tscores);
    tsfci = PaginaItem(pc, QStringLiteral("tsfci"), QStringLiteral("FCI"));
    montarFci(tsfci);

    tsdocumento_exportacao =
        PaginaItem(pc, QStringLiteral("tsdocumento_exportacao"), QStringLiteral("Doc. Exportação"));
    adicionarEm(ColunasPaginaItem(tsdocumento_exportacao, 1).first());
    edtdescricao_exportacao = adicionarTexto(QStringLiteral("Descrição do Produto em Inglês"),
                                             QStringLiteral("DESCRICAO_EXPORTACAO"), ui::CharCase::Normal);

    tsveiculo = PaginaItem(pc, QStringLiteral("tsveiculo"), QStringLiteral(" Veículo "));
    montarVeiculo(tsveiculo);

    tscombustivel = PaginaItem(pc, QStringLiteral("tscombustivel"), QStringLiteral(" Combustível "));
    adicionarEm(ColunasPaginaItem(tscombustivel, 2).first());
    edtcodigo_anp = adicionarTexto(QStringLiteral("Código ANP"), QStringLiteral("CODIGO_ANP"));
    edtcodigo_anp->setMaximumWidth(120);
    for (const auto& [rotulo, coluna] : std::initializer_list<std::pair<const char*, const char*>>{
             {"(%) Perc. GLP (Gás Liquefeito de Petróleo)", "COMBUSTIVEL_PERCENTUAL_GLP"},
             {"(%) Perc. GNn (Gás Natural Nacional)", "COMBUSTIVEL_PERCENTUAL_GNN"},
             {"(%) Perc. GNi (Gás Natural Importado)", "COMBUSTIVEL_PERCENTUAL_GNI"}})
        FormatoNumeroItem(adicionarTexto(QString::fromUtf8(rotulo), QString::fromLatin1(coluna), ui::CharCase::Normal),
                      QStringLiteral("0.00"), QStringLiteral("0.00"));
    adicionarCampo(QString(), new QLabel(QStringLiteral("Obs.: O resultado do somatório dos 3 campos tem que ser 100%"),
                                         tscombustivel));

    tsparametros = PaginaItem(pc, QStringLiteral("tsparametros"), QStringLiteral(" Parâmetros "));
    montarParametros(tsparametros);
    adicionarEm(nullptr);
}

void Tfrmcad_produto::montarTributacao(QWidget* pagina)
{
    const QList<QFormLayout*> colunas = ColunasPaginaItem(pagina, 2);
    const CamposFiscaisItem fiscais = AdicionarCamposFiscaisItem(*this, colunas[0], colunas[1]);
    edttributo = fiscais.edttributo;
    edtlegislacao = fiscais.edtlegislacao;
    edtnatureza_operacao = fiscais.edtnatureza_operacao;
    edtnatureza_operacao_entrada = fiscais.edtnatureza_operacao_entrada;
    edtclassificacao_fiscal = fiscais.edtclassificacao_fiscal;
    edttributo_pis = fiscais.edttributo_pis;
    edttributo_cofins = fiscais.edttributo_cofins;
    edttributo_ipi = fiscais.edttributo_ipi;
    edtcenq = fiscais.edtcenq;
    edtmotivo_desoneracao_icms = fiscais.edtmotivo_desoneracao_icms;
    edtcest = fiscais.edtcest;
    edtbeneficio_fiscal = fiscais.edtbeneficio_fiscal;
    edtobservacao_faturamento_produto = fiscais.edtobservacao_faturamento_produto;
    adicionarEm(nullptr);
}

void Tfrmcad_produto::montarSped(QWidget* pagina)
{
    adicionarEm(ColunasPaginaItem(pagina, 1).first());
    const CamposSpedItem sped = AdicionarCamposSpedItem(*this);
    edttipo_item_produto = sped.edttipo_item_produto;
    edtgenero_item_produto = sped.edtgenero_item_produto;
    edtlista_servico = sped.edtlista_servico;
    adicionarEm(nullptr);
}

void Tfrmcad_produto::montarVeiculo(QWidget* pagina)
{
    const QList<QFormLayout*> colunas = ColunasPaginaItem(pagina, 3);
    const auto texto = [this](const char* rotulo, const char* coluna) {
        return adicionarTexto(QString::fromUtf8(rotulo), QString::fromLatin1(coluna));
    };
    const auto numero = [this](const char* rotulo, const char* coluna, const QString& formato) {
        ui::DataLineEdit* e = adicionarTexto(QString::fromUtf8(rotulo), QString::fromLatin1(coluna), ui::CharCase::Normal);
        FormatoNumeroItem(e, formato, formato.isEmpty() ? QString() : QString(formato).remove(QLatin1Char(',')));
        return e;
    };
    const auto lista = [this](const char* rotulo, const char* coluna, const QList<QPair<QString, QVariant>>& itens) {
        auto* c = new ui::DataComboBox(this);
        c->setObjectName(QStringLiteral("cb") + QString::fromLatin1(coluna).toLower());
        c->setCodeItems(itens);
        c->bind(dsquery, QString::fromLatin1(coluna));
        adicionarCampo(QString::fromUtf8(rotulo), c);
        return c;
    };
    adicionarEm(colunas[0]);
    texto("Número do Chassi", "VEICULO_CHASSI");
    CampoReferencia cor;
    cor.cadastro = cadastros::cores();
    cor.coluna = QStringLiteral("VEICULO_COR");
    cor.rotulo = QStringLiteral("Cor");
    cor.textoPesquisaDescricao = false;
    edtveiculo_cor = adicionarReferencia(cor);
    numero("Potência (CV)", "VEICULO_POTENCIA", QString());
    numero("Cilindradas", "VEICULO_CILINDRADA", QString());
    numero("Peso Líquido", "VEICULO_PESO_LIQUIDO", QStringLiteral(",0.000"));
    numero("Peso Bruto", "VEICULO_PESO_BRUTO", QStringLiteral(",0.000"));
    texto("Número de Série", "VEICULO_SERIE");
    adicionarEm(colunas[1]);
    lista("Tipo de Combustível", "VEICULO_TIPO_COMBUSTIVEL",
          itensCodigo({"01 - ALCOOL", "02 - GASOLINA", "03 - DIESEL", "04 - GASOGENIO", "05 - GAS METANO",
                       "06 - ELETRICO/FONTE INTERNA", "07 - ELETRICO/FONTE EXTERNA",
                       "08 - GASOLINA/GAS NATURAL COMBUSTIVEL", "09 - ALCOOL/GAS NATURAL COMBUSTIVEL",
                       "10 - DIESEL/GAS NATURAL COMBUSTIVEL", "11 - VIDE CAMPO OBSERVACAO",
                       "12 - ALCOOL/GAS NATURAL VEICULAR", "13 - GASOLINA/GAS NATURAL VEICULAR",
                       "14 - DIESEL/GAS NATURAL VEICULAR", "15 - GAS NATURAL VEICULAR", "16 - ALCOOL/GASOLINA",
                       "17 - GASOLINA/ALCOOL/GAS NATURAL VEICULAR", "18 - GASOLINA/ELETRICO"}));
    texto("Número do Motor", "VEICULO_NUMERO_MOTOR");
    numero("Cap. Max. Tração", "VEICULO_CAPACIDADE_TRACAO", QStringLiteral(",0.000"));
    texto("Distância Entre Eixos", "VEICULO_DISTANCIA_EIXOS");
    numero("Modelo Fabricação", "VEICULO_MODELO", QString());
    numero("Ano Fabricação", "VEICULO_ANO", QString());
    lista("Tipo de Veículo", "VEICULO_TIPO",
          itensCodigo({"01 - BICICLETA", "02 - CICLOMOTOR", "03 - MOTONETA", "04 - MOTOCICLETA", "05 - TRICICLO",
                       "06 - AUTOMOVEL", "07 - MICROONIBUS", "08 - ONIBUS", "09 - BONDE", "10 - REBOQUE",
                       "11 - SEMI-REBOQUE", "12 - CHARRETE", "13 - CAMIONETA", "14 - CAMINHAO", "15 - CARROCA",
                       "16 - CARRO DE MAO", "17 - CAMINHAO TRATOR", "18 - TRATOR DE RODAS", "19 - TRATOR DE ESTEIRAS",
                       "20 - TRATOR MISTO", "21 - QUADRICICLO", "22 - CHASSI/PLATAFORMA", "23 - CAMINHONETE",
                       "24 - SIDE-CAR", "25 - UTILITARIO", "26 - MOTOR-CASA"}));
    adicionarEm(colunas[2]);
    lista("Espécie de Veículo", "VEICULO_ESPECIE",
          itensCodigo({"01 - PASSAGEIRO", "02 - CARGA", "03 - MISTO", "04 - CORRIDA", "05 - TRACAO", "06 - ESPECIAL",
                       "07 - COLECAO"}));
    adicionarMarcador(QStringLiteral("VIN Remarcado"), QStringLiteral("VEICULO_VIN_REMARCADO"));
    lista("Condição do Veículo", "VEICULO_CONDICAO",
          itensCodigo({"1 - ACABADO", "2 - INACABADO", "3 - SEMIACABADO"}));
    texto("Código Marca/Modelo", "VEICULO_CODIGO_MARCA_MODELO");
    lista("Código da Cor (Denatran)", "VEICULO_COR_DENATRAN",
          itensCodigo({"01 - AMARELA", "02 - AZUL", "03 - BEGE", "04 - BRANCA", "05 - CINZA", "06 - DOURADA",
                       "07 - GRENA", "08 - LARANJA", "09 - MARROM", "10 - PRATA", "11 - PRETA", "12 - ROSA",
                       "13 - ROXA", "14 - VERDE", "15 - VERMELHA", "16 - FANTASIA"}));
    numero("Lotação", "VEICULO_LOTACAO", QString());
    lista("Restrição", "VEICULO_RESTRICAO",
          itensCodigo({"00 - SEM RESTRICAO", "01 - ARRENDAMENTO", "02 - RESERVA DE DOMINIO", "03 - ALIENACAO FIDUCIARIA",
                       "04 - RESTRICAO JUDICIAL", "05 - RESTRICAO ADMINISTRATIVA", "06 - RESTRICAO POR ROUBO/FURTO",
                       "07 - RESTRICAO BENEFICIO TRIBUTARIO", "08 - BAIXA ALIENACAO POR ORDEM JUDICIARIA",
                       "09 - PENHOR DE VEICULO"},
                      0));
    adicionarEm(nullptr);
}

void Tfrmcad_produto::montarParametros(QWidget* pagina)
{
    const QList<QFormLayout*> colunas = ColunasPaginaItem(pagina, 3);
    adicionarEm(colunas[0]);
    adicionarMarcador(QStringLiteral("Controla Estoque"), QStringLiteral("CONTROLA_ESTOQUE"));
    ckcontrola_lote = adicionarMarcador(QStringLiteral("Controla Lote"), QStringLiteral("CONTROLA_LOTE"));
    adicionarMarcador(QStringLiteral("Produto Padrão"), QStringLiteral("PRODUTO_PADRAO"));
    adicionarMarcador(QStringLiteral("Aliquota Diferenciada"), QStringLiteral("USA_ALIQUOTA_DIFERENCIADA"));
    adicionarMarcador(QStringLiteral("Importado e sem similar nacional (não utiliza alíquota 4%)"),
                      QStringLiteral("IMPORTADO_SEM_SIMILAR_NACIONAL"));
    adicionarMarcador(QStringLiteral("Não Imprimir Etiqueta Produto"), QStringLiteral("NAO_IMPRIMIR_ETIQUETA"));
    ckveiculo = adicionarMarcador(QStringLiteral("Veículo"), QStringLiteral("VEICULO"));
    connect(ckveiculo, &ui::DataCheckBox::changedByUser, this, [this] { veiculoMudou(); });
    ckinativo = adicionarMarcador(QStringLiteral("Inativo"), QStringLiteral("INATIVO"));
    ckgera_programacao_lote =
        adicionarMarcador(QStringLiteral("Gera Programação de Lote"), QStringLiteral("GERA_PROGRAMACAO_LOTE"));

    adicionarEm(colunas[1]);
    auto* tratamento = new ui::DataComboBox(this);
    tratamento->setObjectName(QStringLiteral("cbtipo_tratamento_especifico"));
    tratamento->setCodeItems({{QStringLiteral("Nenhum"), 0},
                              {QStringLiteral("Alíquota de ICMS 12% (Decreto RICMS/SC 2870/01)"), 1}});
    tratamento->bind(dsquery, QStringLiteral("TIPO_TRATAMENTO_ESPECIFICO"));
    adicionarCampo(QStringLiteral("Tratamento Específico"), tratamento);
    auto* distribuicao = new ui::DataRadioGroup(QStringLiteral("Tipo da Distribuição do Produto"), this);
    distribuicao->setObjectName(QStringLiteral("rgforma_distribuicao"));
    distribuicao->setTextItems({QStringLiteral("Produto Importado e Distribuído"),
                                QStringLiteral("Produto Nacional e Distribuído"), QStringLiteral("Produzido")});
    distribuicao->bind(dsquery, QStringLiteral("FORMA_DISTRIBUICAO"));
    adicionarCampo(QString(), distribuicao);
    CampoReferencia emProcesso;
    emProcesso.cadastro.tabela = QStringLiteral("PRODUTO");
    emProcesso.cadastro.colunaCodigo = QStringLiteral("CADASTRO");
    emProcesso.cadastro.colunaNome = QStringLiteral("DESCRICAO");
    emProcesso.coluna = QStringLiteral("PRODUTO_EM_PROCESSO");
    emProcesso.rotulo = QStringLiteral("Em Processo");
    // F11 links the twin it makes; the field links another product or none.
    emProcesso.cadastro.classeConsulta = QStringLiteral("Tfrmcons_produto");
    emProcesso.cadastro.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
    emProcesso.cadastro.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
    emProcesso.textoPesquisaCodigo = true;
    emProcesso.filtro.tipo = QStringLiteral("Produto");
    // A code typed is held to the lookup's kind as well.
    emProcesso.cadastro.filtroDaConsulta = cadastros::produto().filtroDaConsulta;
    edtproduto_em_processo = adicionarReferencia(emProcesso);

    adicionarEm(colunas[2]);
    FormatoNumeroItem(adicionarTexto(QStringLiteral("Aliquota Reduzida DIFAL"), QStringLiteral("ALIQUOTA_REDUZIDA_DIFAL"),
                                 ui::CharCase::Normal),
                  QStringLiteral("0.00"), QStringLiteral("0.00"));
    FormatoNumeroItem(
        adicionarTexto(QStringLiteral("Quantidade Venda"), QStringLiteral("QUANTIDADE_VENDA"), ui::CharCase::Normal),
        QStringLiteral(",0.00"), QStringLiteral("0.00"));
    gbbase_composicao = new QGroupBox(QStringLiteral(" Base de Composição "), this);
    auto* base = new QFormLayout(gbbase_composicao);
    adicionarEm(base);
    FormatoNumeroItem(adicionarTexto(QStringLiteral("Chapa"), QStringLiteral("TAMANHO_CHAPA"), ui::CharCase::Normal),
                  QStringLiteral(",0.00"), QStringLiteral("0.00"));
    FormatoNumeroItem(adicionarTexto(QStringLiteral("Placa"), QStringLiteral("TAMANHO_PLACA"), ui::CharCase::Normal),
                  QStringLiteral(",0.00"), QStringLiteral("0.00"));
    gbvariacao_tabela_custo = new QGroupBox(QStringLiteral(" Variação da Tabela de Custo "), this);
    auto* variacao = new QFormLayout(gbvariacao_tabela_custo);
    adicionarEm(variacao);
    FormatoNumeroItem(adicionarTexto(QStringLiteral("% Variação Valor"), QStringLiteral("VARIACAO_PRECO_PLANILHA_CUSTO"),
                                 ui::CharCase::Normal),
                  QStringLiteral(",0.00"), QStringLiteral("0.00"));
    FormatoNumeroItem(adicionarTexto(QStringLiteral("Aliq. ICMS"), QStringLiteral("ALIQUOTA_ICMS_PLANILHA_CUSTO"),
                                 ui::CharCase::Normal),
                  QStringLiteral(",0.00"), QStringLiteral("0.00"));
    colunas[2]->addRow(gbbase_composicao);
    colunas[2]->addRow(gbvariacao_tabela_custo);
    adicionarEm(nullptr);
}

void Tfrmcad_produto::montarFoto(QWidget* pagina)
{
    auto* h = new QHBoxLayout(pagina);
    imgfoto = new QLabel(pagina);
    imgfoto->setObjectName(QStringLiteral("imgfoto"));
    imgfoto->setFrameShape(QFrame::Box);
    imgfoto->setAlignment(Qt::AlignCenter);
    imgfoto->setMinimumSize(260, 180);
    imgfoto->setToolTip(QStringLiteral("Clique no quadro da imagem para selecionar (apenas arquivos JPG)"));
    imgfoto->installEventFilter(this);
    h->addWidget(imgfoto, 1);
    auto* botoes = new QVBoxLayout;
    btnadicionar_foto = new QPushButton(QStringLiteral("Adicionar"), pagina);
    btnabrir_foto = new QPushButton(QStringLiteral("Abrir"), pagina);
    btnexcluir_foto = new QPushButton(QStringLiteral("Excluir"), pagina);
    for (QPushButton* b : {btnadicionar_foto, btnabrir_foto, btnexcluir_foto}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        botoes->addWidget(b);
    }
    botoes->addStretch();
    h->addLayout(botoes);
    connect(btnadicionar_foto, &QPushButton::clicked, this, [this] { adicionarFoto(); });
    connect(btnabrir_foto, &QPushButton::clicked, this, [this] { abrirFoto(); });
    connect(btnexcluir_foto, &QPushButton::clicked, this, [this] { excluirFoto(); });
}

void Tfrmcad_produto::montarGradeTamanhos(QWidget* pagina)
{
    auto* v = new QVBoxLayout(pagina);
    auto* form = new QFormLayout;
    v->addLayout(form);
    adicionarEm(form);
    CampoReferencia grade;
    grade.cadastro = cadastros::gradeProduto();
    grade.coluna = QStringLiteral("GRADE_PRODUTO");
    grade.rotulo = QStringLiteral("Grade");
    grade.aposLer = [this](const QVariant& codigo) { lerGrade(codigo); };
    edtgrade_produto = adicionarReferencia(grade);
    edtgrade_produto->codeEdit()->setMaximumWidth(70);
    adicionarEm(nullptr);
    auto* tamanhos = new QGridLayout;
    for (int i = 0; i < 15; ++i) {
        auto* t = new QLineEdit(pagina);
        t->setObjectName(QStringLiteral("edttamanho_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        t->setReadOnly(true);
        t->setFocusPolicy(Qt::NoFocus);
        t->setMaximumWidth(60);
        tamanhos->addWidget(t, 0, i);
        edttamanhos << t;
    }
    v->addLayout(tamanhos);
    v->addStretch();
}

void Tfrmcad_produto::montarTeclas()
{
    declareAction(QStringLiteral("embalagem"),
                  {[this](ui::Trigger) { embalagem(); }, nullptr, Qt::Key_F2, false, false, edtcubagem});
    declareAction(QStringLiteral("produto_em_processo"),
                  {[this](ui::Trigger) { CadastrarProdutoEmProcessoTela(*this); }, nullptr, Qt::Key_F11, true});
    declareAction(QStringLiteral("duplicar"),
                  {[this](ui::Trigger) { DuplicarCadastroProduto(*this); }, nullptr, Qt::Key_F12, true});
    keys().addAction({Qt::Key_H, Qt::ControlModifier, [this] { historico(); }});

    // Enter from the fuel code and the service list goes to the first grid or
    // field shown of this chain.
    const auto cadeia = [this](bool comSped) {
        QList<QPointer<QWidget>> campos;
        if (comSped)
            campos << edttipo_item_produto->codeEdit();
        campos << dbdescricao << dbbase_composicao << dbcodigo_barra << dbgrade_fornecedor
               << edtgrade_produto->codeEdit() << mmdetalhamento;
        return campos;
    };
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        keys().addAction({tecla, Qt::NoModifier, [this, cadeia] { focarPrimeiroMostrado(cadeia(true)); }, false,
                          edtcodigo_anp});
        keys().addAction({tecla, Qt::NoModifier, [this, cadeia] { focarPrimeiroMostrado(cadeia(false)); }, false,
                          edtlista_servico->codeEdit()});
        keys().addAction({tecla, Qt::NoModifier, [this] { FocarNaPagina(mmdetalhamento); }, false,
                          ckgera_programacao_lote});
    }
    // The detail memo left by its second Enter goes to the colours when shown.
    keys().memoLeftByEnter = [this](QWidget* memo) {
        if (memo != mmdetalhamento || !pc->isTabVisible(pc->indexOf(tscores)))
            return false;
        FocarNaPagina(dbcores);
        return true;
    };
}

// ---- Showing and loading -------------------------------------------------------------------

void Tfrmcad_produto::prepararTela()
{
    aplicarChaves();
    extensao_->prepararTela();
    composicao_->prepararTela();
    // The build's cost button.
    if (VersaoCompilacao == QLatin1String("metalurgica_gasmour")) {
        btnCusto->setText(QStringLiteral("&Venda"));
        gbvariacao_tabela_custo->setVisible(true);
    }
    btnCusto->setEnabled(true);
    const bool milimetros = ParametroAtivo(QStringLiteral("USA_CUBAGEM_MILIMETROS"));
    QString formato;
    if (milimetros)
        formato = QStringLiteral(",0");
    else
        MontarMascaraDecimal(ParsisEmpresaAtual().inteiro(parsis::Coluna::CASAS_DECIMAIS_CUBAGEM), true, false, formato);
    edtcubagem->setDisplayFormat(formato);
    edtcubagem->setEditFormat(QString(formato).remove(QLatin1Char(',')));
    pc->setCurrentIndex(0);
    pccomposicao->setCurrentIndex(0);
}

void Tfrmcad_produto::aplicarChaves()
{
    gbbase_composicao->setVisible(false);
    gbbase_composicao->setEnabled(false);
    gbvariacao_tabela_custo->setVisible(false);
    gbvariacao_tabela_custo->setEnabled(false);
    const auto aba = [](QTabWidget* abas, QWidget* pagina, bool ativa) { abas->setTabVisible(abas->indexOf(pagina), ativa); };
    const auto campo = [this](QWidget* w, bool ativa) {
        // The field and its label, in whichever form it lies.
        for (QFormLayout* f : findChildren<QFormLayout*>())
            if (f->indexOf(w) >= 0) {
                f->setRowVisible(w, ativa);
                return;
            }
        w->setVisible(ativa);
    };
    QWidget* pagina = nullptr;
    for (const EfeitoChaveProduto& e : EfeitosChavesProduto([](const char* c) { return ParametroAtivo(QString::fromLatin1(c)); })) {
        switch (e.parte) {
        case ParteTelaProduto::AbaComposicao: aba(pc, tscomposicao, e.ativa); break;
        case ParteTelaProduto::AbaListaDesenho: aba(pc, tslista_desenho, e.ativa); break;
        case ParteTelaProduto::AbaCodigoBarra: aba(pc, tscodigo_barra, e.ativa); break;
        case ParteTelaProduto::CampoEstoqueEditavel: edtsaldo->setEnabled(e.ativa); break;
        case ParteTelaProduto::AbaGradeFornecedor: aba(pc, tsgrade_fornecedor, e.ativa); break;
        case ParteTelaProduto::AbaGrade: aba(pc, tsgrade, e.ativa); break;
        case ParteTelaProduto::AbaCores: aba(pc, tscores, e.ativa); break;
        case ParteTelaProduto::AbaProcessos:
            pagina = pccomposicao->findChild<QWidget*>(QStringLiteral("tsprocessos_producao"));
            if (pagina)
                aba(pccomposicao, pagina, e.ativa);
            break;
        case ParteTelaProduto::CampoComplemento: campo(edtespessura_tecnica, e.ativa); break;
        case ParteTelaProduto::CampoReferencia: campo(edtreferencia, e.ativa); break;
        case ParteTelaProduto::CampoClassificacao: campo(cbclassificacao_produto, e.ativa); break;
        case ParteTelaProduto::ColunaCorProduto: corProdutoInformada_ = e.ativa; break;
        case ParteTelaProduto::AbaSpedFiscal: aba(pc, tssped_fiscal, e.ativa); break;
        case ParteTelaProduto::AbaFci: aba(pc, tsfci, e.ativa); fciMostrado_ = e.ativa; break;
        case ParteTelaProduto::CampoObservacaoFaturamento: campo(edtobservacao_faturamento_produto, e.ativa); break;
        case ParteTelaProduto::CampoPercentualLucro:
            campo(edtpercentual_lucro, e.ativa);
            usaPercentualLucro_ = e.ativa;
            break;
        case ParteTelaProduto::CampoMarkup: campo(edtlucro, e.ativa); break;
        case ParteTelaProduto::CampoPallets: campo(edtnumero_pallets, e.ativa); break;
        case ParteTelaProduto::AbaDocumentoExportacao: aba(pc, tsdocumento_exportacao, e.ativa); break;
        case ParteTelaProduto::DescricaoMinusculas:
            edtdescricao->setCharCase(e.ativa ? ui::CharCase::Normal : ui::CharCase::Upper);
            break;
        case ParteTelaProduto::AbaDescricao: aba(pc, tsdescricao, e.ativa); break;
        case ParteTelaProduto::AbaTempoSetor:
        case ParteTelaProduto::AbaTempoCentroCusto:
            pagina = pccomposicao->findChild<QWidget*>(e.parte == ParteTelaProduto::AbaTempoSetor
                                                           ? QStringLiteral("tstempo_setor")
                                                           : QStringLiteral("tstempo_centro_custo"));
            if (pagina)
                aba(pccomposicao, pagina, e.ativa);
            break;
        }
    }
    aplicarColunaCorCodigoBarra();
    definirSaidasGrades();
}

void Tfrmcad_produto::iniciarRegistro()
{
    // Opened with F3 from another screen: the item handed over, or a new one.
    const int item = TomarMateriaPrimaAtual();
    if (item < 1) {
        limpar();
        return;
    }
    carregar(item);
}

void Tfrmcad_produto::valoresPadrao(db::RecordSet& registro)
{
    for (const auto& [coluna, valor] : ValoresNovoItem())
        registro.field(coluna).setValue(valor);
}

void Tfrmcad_produto::registroCarregado()
{
    const db::Field saldo = query1->field(QStringLiteral("SALDO"));
    saldoMostrado_ = saldo.asDouble();
    referenciaDigitada_ = false;
    CarregarDetalhesProduto();
    mostrarFoto();
    marcarObrigatorios();
    pc->setTabVisible(pc->indexOf(tsveiculo), query1->field(QStringLiteral("VEICULO")).asString() == QLatin1String("2"));
    if (!gravandoParaGrade_)
        pc->setCurrentWidget(tstributacao);
    if (query1->state() == db::DatasetState::Insert)
        pccomposicao->setCurrentIndex(0);
    mostrarSaldoProduto();
    valoresCarregados_ = valoresDoRegistro();
}

void Tfrmcad_produto::CarregarDetalhesProduto()
{
    const bool novo = !query1->isActive() || query1->state() == db::DatasetState::Insert;
    const int produto = novo ? 0 : query1->field(QStringLiteral("CADASTRO")).asInt();
    if (novo)
        extensao_->novoRegistro();
    composicao_->carregar(produto);
    reabrirGradesIdentificacao(produto);
    extensao_->carregarDetalhes(produto);
}

QVariantList Tfrmcad_produto::valoresDoRegistro() const
{
    QVariantList valores;
    if (!query1->isActive())
        return valores;
    // The balance moves with the bar codes and other stations; not an edit.
    for (int i = 0; i < query1->fieldCount(); ++i)
        if (query1->fieldDef(i).name != QLatin1String("SALDO"))
            valores << query1->field(i).value();
    return valores;
}

bool Tfrmcad_produto::registroAlterado() const
{
    return query1->isActive() && valoresDoRegistro() != valoresCarregados_;
}

QLabel* Tfrmcad_produto::rotulo(QWidget* campo) const
{
    return RotuloDoCampo(this, campo);
}

void Tfrmcad_produto::marcarObrigatorios()
{
    if (!query1->isActive())
        return;
    dsquery->storeAll();
    const QSet<CampoProduto> obrigatorios = CamposObrigatoriosProduto(
        query1->field(QStringLiteral("CLASSIFICACAO_PRODUTO")).asString().trimmed(),
        {ParametroAtivo(QStringLiteral("USA_ESTRUTURA_PRODUTO")), ParametroAtivo(QStringLiteral("UTILIZA_NFE")),
         ParametroAtivo(QStringLiteral("GERA_SPED_FISCAL"))});
    const QList<QPair<CampoProduto, QWidget*>> campos{
        {CampoProduto::Descricao, edtdescricao->parentWidget()},
        {CampoProduto::Unidade, edtunidade},
        {CampoProduto::Tributo, edttributo},
        {CampoProduto::Estrutura, edtestrutura_produto},
        {CampoProduto::Grupo, edtgrupo},
        {CampoProduto::Subgrupo, edtsubgrupo},
        {CampoProduto::ClassificacaoFiscal, edtclassificacao_fiscal},
        {CampoProduto::TipoItem, edttipo_item_produto},
    };
    for (const auto& [campo, controle] : campos)
        MarcarRotuloObrigatorio(controle, obrigatorios.contains(campo));
}

// ---- Save and delete ------------------------------------------------------------------------

bool Tfrmcad_produto::verificarCampos()
{
    dsquery->storeAll();
    const auto texto = [this](const char* coluna) { return query1->field(QString::fromLatin1(coluna)).asString(); };
    ProdutoEmGravacao p;
    p.descricao = texto("DESCRICAO");
    p.unidade = texto("UNIDADE");
    p.classificacao = texto("CLASSIFICACAO_PRODUTO").trimmed();
    p.estrutura = texto("ESTRUTURA_PRODUTO");
    p.tributo = texto("TRIBUTO");
    p.classificacaoFiscal = texto("CLASSIFICACAO_FISCAL").trimmed();
    p.cest = texto("CEST");
    p.grupo = query1->field(QStringLiteral("GRUPO")).value();
    p.subgrupo = query1->field(QStringLiteral("SUBGRUPO")).value();
    p.tipoItem = query1->field(QStringLiteral("TIPO_ITEM_PRODUTO")).value();
    int i = 0;
    for (const char* aliquota : {"04", "07", "12", "17", "18", "19"})
        p.reducoes[i++] = valor(QStringLiteral("REDUCAO_ALIQUOTA_%1").arg(QString::fromLatin1(aliquota)).toLatin1().constData());

    trquery1->ensureActive();
    std::optional<EstruturaLida> estrutura;
    if (!ExtrairAlfanumericos(p.estrutura).isEmpty()) {
        db::Query q(*trquery1, QStringLiteral("SELECT CADASTRO, DESCRICAO, TIPO FROM ESTRUTURA_PRODUTO "
                                              "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setString(QStringLiteral("CADASTRO"), p.estrutura);
        q.open();
        if (!q.isEmpty())
            estrutura = EstruturaLida{q.field(0).asString(), q.field(1).asString(), q.field(2).asString()};
    }
    std::optional<NcmLido> ncm;
    if (!p.classificacaoFiscal.isEmpty()) {
        db::Query q(*trquery1, QStringLiteral("SELECT INATIVO, CONVENIO_52_91 FROM CLASSIFICACAO_FISCAL "
                                              "WHERE CADASTRO = :CADASTRO"));
        q.setString(QStringLiteral("CADASTRO"), p.classificacaoFiscal);
        q.open();
        if (!q.isEmpty())
            ncm = NcmLido{q.field(0).asString(), q.field(1).asString()};
    }

    const QHash<CampoProduto, QWidget*> controles{
        {CampoProduto::Descricao, edtdescricao},
        {CampoProduto::Unidade, edtunidade->codeEdit()},
        {CampoProduto::Estrutura, edtestrutura_produto->codeEdit()},
        {CampoProduto::Grupo, edtgrupo->codeEdit()},
        {CampoProduto::Subgrupo, edtsubgrupo->codeEdit()},
        {CampoProduto::Tributo, edttributo->codeEdit()},
        {CampoProduto::ClassificacaoFiscal, edtclassificacao_fiscal->codeEdit()},
        {CampoProduto::Cest, edtcest->codeEdit()},
        {CampoProduto::TipoItem, edttipo_item_produto->codeEdit()},
    };
    const ChavesGravacaoProduto chaves{ParametroAtivo(QStringLiteral("USA_ESTRUTURA_PRODUTO")),
                                       ParametroAtivo(QStringLiteral("UTILIZA_NFE")),
                                       ParametroAtivo(QStringLiteral("GERA_SPED_FISCAL"))};
    for (const PassoGravacaoProduto& passo : VerificarGravacaoProduto(p, chaves, estrutura, ncm)) {
        switch (passo.tipo) {
        case PassoGravacaoProduto::Tipo::Recusa:
            MensagemAtencao(passo.mensagem);
            focar(controles.value(passo.campo));
            return false;
        case PassoGravacaoProduto::Tipo::Pergunta:
            if (!Confirmar(passo.mensagem)) {
                focar(controles.value(passo.campo));
                return false;
            }
            break;
        case PassoGravacaoProduto::Tipo::Aviso:
            MensagemAtencao(passo.mensagem);
            break;
        }
    }
    // A unique reference is checked again against what is stored: one chosen
    // in the lookup, or stored by another station since it was typed.
    if (ParametroAtivo(QStringLiteral("USA_REFERENCIA_UNICA_PRODUTO"))) {
        if (const auto outro = donoDaReferencia(texto("REFERENCIA").trimmed())) {
            MensagemAtencao(outro->second);
            focar(edtreferencia->codeEdit());
            return false;
        }
    }
    return true;
}

void Tfrmcad_produto::antesGravar()
{
    cancelarGrades();
    composicao_->cancelarPendentes();
    extensao_->cancelarPendentes();
    if (!query1->isEditing())
        query1->edit();
    if (ParametroAtivo(QStringLiteral("GERA_SPED_FISCAL")))
        query1->field(QStringLiteral("ACERTO_CADASTRO_SPED_FISCAL")).setValue(QStringLiteral("2"));
    db::Field quantidade = query1->field(QStringLiteral("QUANTIDADE_VENDA"));
    if (quantidade.isNull())
        quantidade.setValue(0.0);
}

void Tfrmcad_produto::aposGravar(const QVariant& codigo)
{
    // The balance as stored now is what the next change compares with.
    mostrarSaldoProduto();
    // Every save of the product reaches the other companies, also the one
    // on the way into a detail grid: no row is left uncopied or stale there.
    DuplicarCadastroEmpresas(codigo.toInt());
    if (origemGravacao() == ui::Trigger::Button || origemGravacao() == ui::Trigger::Key)
        extensao_->aposGravarPeloUsuario(codigo.toInt());
}

bool Tfrmcad_produto::gravarParaDetalhe()
{
    dsquery->storeAll();
    // The reload that follows keeps the grid being entered on display.
    const QScopedValueRollback<bool> gravando(gravandoParaGrade_, true);
    return GravarAntesDaGrade(*this);
}

bool Tfrmcad_produto::podeExcluir()
{
    return ItemPodeSerExcluido(*this);
}

void Tfrmcad_produto::excluirDetalhes(db::Transaction& tr)
{
    const int codigo = query1->field(QStringLiteral("CADASTRO")).asInt();
    cancelarGrades();
    composicao_->cancelarPendentes();
    extensao_->cancelarPendentes();
    extensao_->antesExcluir(codigo);
    ExcluirCadastroEmpresas(tr, codigo);
    ExcluirDetalhesItem(tr, codigo);
}

void Tfrmcad_produto::screenClosing()
{
    cancelarGrades();
    composicao_->cancelarPendentes();
    extensao_->cancelarPendentes();
    TfrmCadastroBase::screenClosing();
}

// ---- Header rules -------------------------------------------------------------------------------

double Tfrmcad_produto::valor(const char* coluna) const
{
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.asDouble();
}

void Tfrmcad_produto::definir(const char* coluna, double v)
{
    query1->field(QString::fromLatin1(coluna)).setValue(v);
}

void Tfrmcad_produto::editarSeNavegando()
{
    if (query1->isActive() && !query1->isEditing())
        query1->edit();
}

void Tfrmcad_produto::saiuPrecoCusto()
{
    editarSeNavegando();
    definir("PRECO_VENDA", PrecoVendaPeloCusto(valor("PRECO_CUSTO"), valor("LUCRO"), valor("PERCENTUAL_LUCRO"),
                                               usaPercentualLucro_));
}

void Tfrmcad_produto::saiuPrecoVenda()
{
    editarSeNavegando();
    const double margem = MargemPelaVenda(valor("PRECO_VENDA"), valor("PRECO_CUSTO"), usaPercentualLucro_);
    definir(usaPercentualLucro_ ? "PERCENTUAL_LUCRO" : "LUCRO", margem);
    saiuIntervalo();
}

void Tfrmcad_produto::saiuIntervalo()
{
    editarSeNavegando();
    if (const auto precos = PrecosDoIntervalo(valor("PRECO_VENDA"), valor("INTERVALO"))) {
        definir("PRECO_MINIMO", precos->first);
        definir("PRECO_MAXIMO", precos->second);
    }
}

void Tfrmcad_produto::entrouPercentualLucro()
{
    percentualLucroAoEntrar_ = query1->isActive() ? valor("PERCENTUAL_LUCRO") : 0.0;
}

void Tfrmcad_produto::saiuPercentualLucro()
{
    if (!usaPercentualLucro_ || valor("PERCENTUAL_LUCRO") == percentualLucroAoEntrar_)
        return;
    percentualLucroAoEntrar_ = valor("PERCENTUAL_LUCRO");
    if (!Confirmar(QStringLiteral("Desejas Atualizar o Preço do Produto ?")))
        return;
    editarSeNavegando();
    definir("PRECO_VENDA", PrecoVendaPeloCusto(valor("PRECO_CUSTO"), 0, valor("PERCENTUAL_LUCRO"), true));
}

std::optional<std::pair<int, QString>> DonoDaReferencia(db::Transaction& tr, int empresa, const QString& referencia,
                                                        int exceto)
{
    if (referencia.isEmpty())
        return std::nullopt;
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 CADASTRO, DESCRICAO FROM PRODUTO WHERE EMPRESA = :EMPRESA "
                                   "AND REFERENCIA = :REFERENCIA AND CADASTRO <> :CADASTRO ORDER BY CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("REFERENCIA"), referencia);
    q.setInt(QStringLiteral("CADASTRO"), exceto);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    const int dono = q.field(0).asInt();
    return std::pair{dono, QStringLiteral("A Referencia ") + referencia +
                               QStringLiteral(" já se encontra Cadastrado no Produto ( ") + QString::number(dono) +
                               QStringLiteral(" ) ") + q.field(1).asString().trimmed() +
                               QStringLiteral(". Verifique...")};
}

std::optional<std::pair<int, QString>> DonoDaReferenciaTravada(db::Transaction& tr, int empresa,
                                                               const QString& referencia, int exceto)
{
    if (referencia.isEmpty())
        return std::nullopt;
    TravarNumeracao(tr, QStringLiteral("REFERENCIA_PRODUTO_%1").arg(empresa), QStringLiteral("Referência do Produto"));
    return DonoDaReferencia(tr, empresa, referencia, exceto);
}

std::optional<std::pair<int, QString>> Tfrmcad_produto::donoDaReferencia(const QString& referencia)
{
    return DonoDaReferencia(*trquery1, EmpresaAtual, referencia, query1->field(QStringLiteral("CADASTRO")).asInt());
}

void Tfrmcad_produto::saiuReferencia()
{
    const bool digitada = referenciaDigitada_;
    referenciaDigitada_ = false;
    if (!digitada || !query1->isActive() || !ParametroAtivo(QStringLiteral("USA_REFERENCIA_UNICA_PRODUTO")))
        return;
    const QString referencia = query1->field(QStringLiteral("REFERENCIA")).asString().trimmed();
    const auto outro = donoDaReferencia(referencia);
    if (!outro)
        return;
    const int dono = outro->first;
    const QString& mensagem = outro->second;
    // Another item's reference: that item comes; typed changes are dropped
    // only when the user agrees.
    bool abrir = true;
    {
        QVariantList semReferencia = valoresDoRegistro();
        QVariantList carregados = valoresCarregados_;
        const int i = query1->fieldIndex(QStringLiteral("REFERENCIA"));
        const int posicao = i - (query1->fieldIndex(QStringLiteral("SALDO")) < i ? 1 : 0);
        if (posicao >= 0 && posicao < semReferencia.size() && posicao < carregados.size())
            semReferencia[posicao] = carregados[posicao];
        if (semReferencia != carregados)
            abrir = Confirmar(mensagem + QStringLiteral("\r\n") +
                              QStringLiteral("Deseja abrir esse cadastro? Os dados digitados serão descartados."));
        else
            MensagemAtencao(mensagem);
    }
    // A save the leaving was for does not go on: the screen now shows
    // another item, or the reference was taken away.
    ui::noteRefusedInput();
    if (abrir) {
        carregar(dono);
        ModoCadastro = 0;
        return;
    }
    editarSeNavegando();
    query1->field(QStringLiteral("REFERENCIA")).setNull();
}

void Tfrmcad_produto::lerGrade(const QVariant& codigo)
{
    QStringList tamanhos;
    if (!codigo.isNull() && query1->isActive()) {
        trquery1->ensureActive();
        db::Query q(*trquery1, QStringLiteral("SELECT * FROM GRADE_PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), codigo.toInt());
        q.open();
        if (!q.isEmpty())
            for (int i = 1; i <= 15; ++i)
                tamanhos << q.field(QStringLiteral("TAMANHO_%1").arg(i, 2, 10, QLatin1Char('0'))).asString().trimmed();
    }
    for (int i = 0; i < edttamanhos.size(); ++i)
        edttamanhos[i]->setText(tamanhos.value(i));
}

void Tfrmcad_produto::veiculoMudou()
{
    pc->setTabVisible(pc->indexOf(tsveiculo), query1->field(QStringLiteral("VEICULO")).asString() == QLatin1String("2"));
    pc->setCurrentWidget(tstributacao);
}

void Tfrmcad_produto::focarPrimeiroMostrado(const QList<QPointer<QWidget>>& campos)
{
    if (QWidget* campo = PrimeiroCampoMostrado(campos))
        FocarNaPagina(campo);
    else
        keys().moveFocus(true);
}

// ---- Packaging, printing, history ------------------------------------------------------------

void Tfrmcad_produto::embalagem()
{
    if (!gravarParaDetalhe())
        return;
    const int codigo = query1->field(QStringLiteral("CADASTRO")).asInt();
    AbrirEmbalagemItem(*this, codigo);
    // The cubage and the measures the packagings left, read back as stored.
    carregar(codigo);
    ModoCadastro = 0;
    if (ParametroAtivo(QStringLiteral("GRAVA_CUBAGEM_NO_VOLUME"))) {
        editarSeNavegando();
        query1->field(QStringLiteral("VOLUME")).setValue(query1->field(QStringLiteral("CUBAGEM")).value());
    }
    extensao_->aposEmbalagem(codigo);
    composicao_->aposEmbalagem();
}

void Tfrmcad_produto::imprimir()
{
    if (!query1->isActive())
        return;
    if (currentTrigger() == ui::Trigger::Button && !gravarParaDetalhe())
        return;
    NumeroDocumento = query1->field(QStringLiteral("CADASTRO")).asInt();
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirFormulario(QStringLiteral("Tfrmimprimir_produto"), nullptr, true);
}

void Tfrmcad_produto::historico()
{
    HistoricoRegistroItem(*this, cktipo_produto);
}

// ---- Photo ------------------------------------------------------------------------------------

QString Tfrmcad_produto::baseFoto() const
{
    return BaseFotoProduto(EmpresaAtual, query1->field(QStringLiteral("CADASTRO")).asInt());
}

void Tfrmcad_produto::mostrarFoto()
{
    imgfoto->clear();
    if (!query1->isActive() || query1->field(QStringLiteral("CADASTRO")).isNull())
        return;
    const QString arquivo = ArquivoFotoProduto(EmpresaAtual, query1->field(QStringLiteral("CADASTRO")).asInt());
    if (arquivo.isEmpty())
        return;
    QString erro;
    const QPixmap foto = CarregarFotoProduto(arquivo, &erro);
    if (foto.isNull()) {
        MensagemAtencao(QStringLiteral("Erro ao carregar a foto do produto: ") + QStringLiteral("\r\n\r\n") + erro);
        return;
    }
    imgfoto->setPixmap(foto.scaled(imgfoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void Tfrmcad_produto::adicionarFoto()
{
    if (!gravarParaDetalhe())
        return;
    const QString escolhido = escolherArquivoFoto ? escolherArquivoFoto() : QString();
    if (escolhido.isEmpty())
        return;
    const QString erro = GuardarFotoProduto(escolhido, EmpresaAtual, query1->field(QStringLiteral("CADASTRO")).asInt());
    if (!erro.isEmpty())
        MensagemAtencao(erro);
    mostrarFoto();
}

void Tfrmcad_produto::abrirFoto()
{
    const QString arquivo = query1->isActive() ? ArquivoFotoProduto(EmpresaAtual, query1->field(QStringLiteral("CADASTRO")).asInt())
                                               : QString();
    if (arquivo.isEmpty()) {
        MensagemAtencao(QStringLiteral("O Produto não possuí nenhuma foto para ser visualizado. Verifique..."));
        return;
    }
    AbrirArquivoLink(arquivo);
}

void Tfrmcad_produto::excluirFoto()
{
    const QString arquivo = query1->isActive() ? ArquivoFotoProduto(EmpresaAtual, query1->field(QStringLiteral("CADASTRO")).asInt())
                                               : QString();
    if (arquivo.isEmpty()) {
        MensagemAtencao(QStringLiteral("O Produto não possuí nenhuma foto para ser excluído. Verifique..."));
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas realmente excluir a foto do produto ?")))
        return;
    if (!QFile::remove(arquivo))
        MensagemAtencao(QStringLiteral("Erro ao excluir a foto do produto. Verifique..."));
    mostrarFoto();
}

bool Tfrmcad_produto::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtpercentual_lucro && evento->type() == QEvent::FocusIn)
        entrouPercentualLucro();
    if (objeto == mmdetalhamento && evento->type() == QEvent::FocusIn) {
        // The caret goes to the end of the detail text.
        QTimer::singleShot(0, mmdetalhamento, [m = mmdetalhamento] { m->moveCursor(QTextCursor::End); });
    }
    if (objeto == imgfoto && evento->type() == QEvent::MouseButtonRelease) {
        adicionarFoto();
        return true;
    }
    return TfrmCadastroBase::eventFilter(objeto, evento);
}
