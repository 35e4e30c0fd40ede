#include "materials/ucad_materia_prima.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/ponto_salvamento.h"
#include "frames/protocolo_pesquisa.h"
#include "materials/consumo_material.h"
#include "materials/importacao_xml_material.h"
#include "materials/regras_materia_prima.h"
#include "materials/ucons_materia_prima.h"
#include "products/copia_item.h"
#include "products/estrutura_codigo.h"
#include "products/grades_item.h"
#include "products/saldo_produto.h"
#include "products/tela_item.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/trabalho_parcial.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/table_model.h"

#include <QScopedValueRollback>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString historicoSaldoMateriaPrima = QStringLiteral("Cadastro de Materiais");

void formatoMateria(ui::DataLineEdit* e, int casas, int largura = 110)
{
    const QString edita = casas > 0 ? QStringLiteral("0.") + QString(casas, QLatin1Char('0')) : QStringLiteral("0");
    FormatoNumeroItem(e, QStringLiteral(",") + edita, edita, largura);
}

// The page's fields scroll inside it, so the screen fits the smallest display.
QWidget* conteudoRolavelMateria(QWidget* pagina)
{
    auto* rolagem = new QScrollArea(pagina);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto* conteudo = new QWidget(rolagem);
    rolagem->setWidget(conteudo);
    (new QVBoxLayout(pagina))->addWidget(rolagem);
    return conteudo;
}

QLineEdit* descricaoSomenteLeitura(QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setEnabled(false);
    return e;
}

QTableView* gradeUso(QWidget* pagina, const QString& nome)
{
    auto* v = new QTableView(pagina);
    v->setObjectName(nome);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    return v;
}

QString unidadeCompraRepetida()
{
    return QStringLiteral("Unidade de Compra já cadastrada para este Fornecedor. Verifique...");
}

} // namespace

// ---- Construction ------------------------------------------------------------------------

Tfrmcad_materia_prima::Tfrmcad_materia_prima(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_materia_prima"), QStringLiteral("Cadastro de Materiais..."),
                       DeclaracaoCadastroItem(QStringLiteral("Descrição do Material"), QStringLiteral("Tfrmcons_materia_prima"),
                                              QStringLiteral("TIPO_MATERIA_PRIMA = '2'"), QStringLiteral("Cadastro do Material")), parent)
{
    AbrirParametrosEmpresa();
    edtdescricao->setMaximumLength(120);
    LimparDescricaoAoSair(*this);

    montarCabecalho();

    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    pc->tabBar()->setFocusPolicy(Qt::NoFocus);
    formulario()->addRow(pc);
    tsinformacoes_gerais = PaginaItem(pc, QStringLiteral("tsinformacoes_gerais"), QStringLiteral(" Informações Gerais "));
    montarInformacoesGerais(tsinformacoes_gerais);
    tstributacao = PaginaItem(pc, QStringLiteral("tstributacao"), QStringLiteral(" Tributação "));
    {
        const QList<QFormLayout*> colunas = ColunasPaginaItem(conteudoRolavelMateria(tstributacao), 2);
        fiscais = AdicionarCamposFiscaisItem(*this, colunas[0], colunas[1]);
        edtcodigo_anp = adicionarTexto(QStringLiteral("Código ANP"), QStringLiteral("CODIGO_ANP"));
        edtcodigo_anp->setMaximumWidth(120);
    }
    tssped_fiscal = PaginaItem(pc, QStringLiteral("tssped_fiscal"), QStringLiteral("Informações do SPED FISCAL "));
    montarSped(tssped_fiscal);
    tsproducao = PaginaItem(pc, QStringLiteral("tsproducao"), QStringLiteral("Produção"));
    montarProducao(tsproducao);
    adicionarEm(nullptr);

    pcultima_compra = new QTabWidget(this);
    pcultima_compra->setObjectName(QStringLiteral("pcultima_compra"));
    pcultima_compra->tabBar()->setFocusPolicy(Qt::NoFocus);
    formulario()->addRow(pcultima_compra);
    tsultima_compra =
        PaginaItem(pcultima_compra, QStringLiteral("tsultima_compra"), QStringLiteral("  Inf. da Última Compra  "));
    montarUltimaCompra(conteudoRolavelMateria(tsultima_compra));
    tsicms_st_retido = PaginaItem(pcultima_compra, QStringLiteral("tsicms_st_retido"), QStringLiteral("ICMS ST Retido"));
    adicionarEm(ColunasPaginaItem(conteudoRolavelMateria(tsicms_st_retido), 2).first());
    for (const auto& [rotulo, coluna] : std::initializer_list<std::pair<const char*, const char*>>{
             {"B.C. ICMS Retido", "BASE_ICMS_ST_RETIDO"},
             {"Alíq. ICMS Retido", "ALIQ_ICMS_ST_RETIDO"},
             {"Valor ICMS Retido", "VALOR_ICMS_ST_RETIDO"},
             {"Valor ICMS Substituto", "VALOR_ICMS_SUBSTITUTO"}})
        formatoMateria(adicionarTexto(QString::fromUtf8(rotulo), QString::fromLatin1(coluna), ui::CharCase::Normal), 3);
    adicionarEm(nullptr);
    tsnotas_fiscais = PaginaItem(pcultima_compra, QStringLiteral("tsnotas_fiscais"), QStringLiteral("  Notas Fiscais  "));
    tscodigo_barra = PaginaItem(pcultima_compra, QStringLiteral("tscodigo_barra"), QStringLiteral("Código de Barras"));
    tsgrade_fornecedor =
        PaginaItem(pcultima_compra, QStringLiteral("tsgrade_fornecedor"), QStringLiteral(" Grade Fornecedor "));
    tsunidade_compra =
        PaginaItem(pcultima_compra, QStringLiteral("tsunidade_compra"), QStringLiteral(" Unidade de Compra "));
    tspedidos = PaginaItem(pcultima_compra, QStringLiteral("tspedidos"), QStringLiteral(" Pedidos em Aberto"));
    tsalteracoes_precos =
        PaginaItem(pcultima_compra, QStringLiteral("tsalteracoes_precos"), QStringLiteral(" Alterações de Preços"));
    tslista_produtos = PaginaItem(pcultima_compra, QStringLiteral("tslista_produtos"), QStringLiteral("Lista dos Produtos"));
    tsconsumo = PaginaItem(pcultima_compra, QStringLiteral("tsconsumo"), QStringLiteral(" Consumo Mensal "));
    tsacerto_estoque = PaginaItem(pcultima_compra, QStringLiteral("tsacerto_estoque"), QStringLiteral(" Acerto Estoque "));
    montarGrades();
    montarUso();
    // The fields above keep the height their pages need; the lower grids take what is left.
    pc->setMaximumHeight(pc->minimumSizeHint().height());
    formulario()->setVerticalSpacing(3);

    // Bottom: the flags and the kind.
    auto* rodape = new QWidget(this);
    auto* h = new QHBoxLayout(rodape);
    h->setContentsMargins(0, 0, 0, 0);
    const auto marcador = [this, rodape](const QString& texto, const char* nome, const char* coluna) {
        auto* c = new ui::DataCheckBox(texto, rodape);
        c->setObjectName(QString::fromLatin1(nome));
        c->bind(dsquery, QString::fromLatin1(coluna));
        return c;
    };
    ckinativo = marcador(QStringLiteral("Inativo"), "ckinativo", "INATIVO");
    ckcontrola_estoque = marcador(QStringLiteral("Controla Estoque"), "ckcontrola_estoque", "CONTROLA_ESTOQUE");
    auto* tipo = new QGroupBox(QStringLiteral(" Tipo "), rodape);
    auto* ht = new QHBoxLayout(tipo);
    ht->setContentsMargins(4, 0, 4, 0);
    cktipo_produto = marcador(QStringLiteral("Produto"), "cktipo_produto", "TIPO_PRODUTO");
    cktipo_materia_prima = marcador(QStringLiteral("Matéria Prima"), "cktipo_materia_prima", "TIPO_MATERIA_PRIMA");
    ht->addWidget(cktipo_produto);
    ht->addWidget(cktipo_materia_prima);
    h->addWidget(ckinativo);
    h->addWidget(ckcontrola_estoque);
    h->addWidget(tipo);
    h->addStretch();
    formulario()->addRow(rodape);

    montarTeclas();
    montar();
    SaldoPorDiferencaItem(*this, [this] { return saldoMostrado_; }, historicoSaldoMateriaPrima);
    resize(1200, 740);
}

Tfrmcad_materia_prima::~Tfrmcad_materia_prima() = default;

void Tfrmcad_materia_prima::montarCabecalho()
{
    auto* caixa = new QWidget(this);
    auto* grade = new QGridLayout(caixa);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->setVerticalSpacing(2);
    formulario()->addRow(caixa);

    adicionarEm(CelulaItem(grade, 0, 0, 3));
    edtespessura_tecnica = adicionarTexto(QStringLiteral("Especificação Técnica"), QStringLiteral("ESPESSURA_TECNICA"));
    edtespessura_tecnica->setMaximumLength(70);
    adicionarEm(CelulaItem(grade, 0, 3));
    edtreferencia = adicionarTexto(QStringLiteral("Referência"), QStringLiteral("REFERENCIA"));
    edtreferencia->setMaximumLength(20);

    adicionarEm(CelulaItem(grade, 1, 0, 2));
    CampoReferencia estrutura;
    estrutura.cadastro = cadastros::estruturaMateriaPrima();
    estrutura.coluna = QStringLiteral("ESTRUTURA");
    estrutura.rotulo = QStringLiteral("Estrutura");
    estrutura.modoPesquisa = QStringLiteral("s");
    estrutura.textoPesquisaCodigo = true;
    estrutura.tamanhoResposta = 15;
    // The description shown is the full one, of every level of the node.
    estrutura.aposLer = [this](const QVariant& codigo) {
        if (edtestrutura)
            edtestrutura->setDescriptionText(codigo.isNull() ? QString() : descricaoEstrutura(codigo.toString()));
    };
    edtestrutura = adicionarReferencia(estrutura);
    edtestrutura->codeEdit()->setEditMask(QStringLiteral("##.##.##.###;1;_"));
    edtestrutura->codeEdit()->setMaximumWidth(110);

    adicionarEm(CelulaItem(grade, 1, 2, 2));
    edtplano_contas = AdicionarPlanoContasItem(*this, QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano Contas"));

    lbduplica = new QLabel(QStringLiteral("( F12 ) Duplica Cadastro do Material..."), caixa);
    lbduplica->setObjectName(QStringLiteral("lbduplica"));
    grade->addWidget(lbduplica, 0, 4, Qt::AlignRight);
    adicionarEm(nullptr);
}

void Tfrmcad_materia_prima::montarInformacoesGerais(QWidget* pagina)
{
    auto* grade = new QGridLayout(pagina);
    grade->setVerticalSpacing(2);

    // " Unidades ".
    auto* unidades = new QGroupBox(QStringLiteral(" Unidades "), pagina);
    auto* fu = new QFormLayout(unidades);
    grade->addWidget(unidades, 0, 0);
    adicionarEm(fu);
    edtunidade_compra = AdicionarUnidadeItem(*this, QStringLiteral("UNIDADE_COMPRA"), QStringLiteral("Compra"),
                                             QStringLiteral("Material"));
    edtunidade = AdicionarUnidadeItem(*this, QStringLiteral("UNIDADE"), QStringLiteral("Consumo"),
                                      QStringLiteral("Material"));
    edtunidade_conversao = adicionarTexto(QStringLiteral("Conversão"), QStringLiteral("UNIDADE_CONVERSAO"),
                                          ui::CharCase::Normal);
    formatoMateria(edtunidade_conversao, 4);

    // "  Tipo de Material Primário  ".
    auto* primario = new QGroupBox(QStringLiteral("  Tipo de Material Primário  "), pagina);
    auto* fp = new QFormLayout(primario);
    grade->addWidget(primario, 0, 1);
    adicionarEm(fp);
    cbtipo_material = new ui::DataComboBox(primario);
    cbtipo_material->setObjectName(QStringLiteral("cbtipo_material"));
    cbtipo_material->setTextItems({QStringLiteral("Primário"), QStringLiteral("Derivado")});
    cbtipo_material->bind(dsquery, QStringLiteral("TIPO_MATERIAL"));
    adicionarCampo(QStringLiteral("Tipo Material"), cbtipo_material);
    edtmaterial_primario = adicionarTexto(QStringLiteral("Material"), QStringLiteral("MATERIAL_PRIMARIO"),
                                          ui::CharCase::Normal);
    edtmaterial_primario->setMaximumWidth(80);
    edtdescricao_material_primario = descricaoSomenteLeitura(primario);
    edtunidade_material_primario = descricaoSomenteLeitura(primario);
    edtunidade_material_primario->setMaximumWidth(40);
    // The description and the purchase unit of the primary material beside its code.
    if (QLayoutItem* item = fp->itemAt(fp->rowCount() - 1, QFormLayout::FieldRole)) {
        fp->removeItem(item);
        auto* linha = new QHBoxLayout;
        linha->addWidget(item->widget());
        linha->addWidget(edtdescricao_material_primario, 1);
        linha->addWidget(edtunidade_material_primario);
        delete item;
        fp->setLayout(fp->rowCount() - 1, QFormLayout::FieldRole, linha);
    }
    connect(edtmaterial_primario, &ui::DataLineEdit::left, this, [this] { saiuMaterialPrimario(); });
    formatoMateria(adicionarTexto(QStringLiteral("Peso"), QStringLiteral("MATERIAL_PRIMARIO_PESO"), ui::CharCase::Normal),
                   3);

    // " Estoque ".
    auto* estoque = new QGroupBox(QStringLiteral(" Estoque "), pagina);
    auto* ge = new QGridLayout(estoque);
    ge->setVerticalSpacing(2);
    grade->addWidget(estoque, 1, 0, 1, 2);
    const auto numero = [this, ge](int linha, int coluna, const QString& rotulo, const char* campo, int casas) {
        adicionarEm(CelulaItem(ge, linha, coluna));
        ui::DataLineEdit* e = adicionarTexto(rotulo, QString::fromLatin1(campo), ui::CharCase::Normal);
        formatoMateria(e, casas);
        return e;
    };
    edtsaldo = numero(0, 0, QStringLiteral("Saldo  Atual"), "SALDO", 3);
    edtminima = numero(0, 1, QStringLiteral("Estoq. Mínimo"), "MINIMA", 3);
    edtestoque_em_uso = numero(0, 2, QStringLiteral("Estoq. em Uso"), "ESTOQUE_EM_USO", 3);
    edtpreco_custo = numero(0, 3, QStringLiteral("Custo Padrão"), "PRECO_CUSTO", 3);
    adicionarEm(CelulaItem(ge, 1, 0));
    edtdata_alteracao_preco_custo = adicionarTexto(QStringLiteral("Alteração Custo"),
                                                   QStringLiteral("DATA_ALTERACAO_PRECO_CUSTO"), ui::CharCase::Normal);
    edtdata_alteracao_preco_custo->setReadOnly(true);
    edtdata_alteracao_preco_custo->setMaximumWidth(110);
    edtcompra_custo_medio = numero(1, 1, QStringLiteral("Custo Médio"), "COMPRA_CUSTO_MEDIO", 3);
    edtlucro = numero(1, 2, QStringLiteral("Markup"), "LUCRO", 3);
    edtpreco_venda = numero(1, 3, QStringLiteral("Preço Venda"), "PRECO_VENDA", 2);
    adicionarEm(CelulaItem(ge, 2, 0));
    edtsaldo_financeiro = descricaoSomenteLeitura(estoque);
    edtsaldo_financeiro->setObjectName(QStringLiteral("edtsaldo_financeiro"));
    edtsaldo_financeiro->setAlignment(Qt::AlignRight);
    edtsaldo_financeiro->setMaximumWidth(110);
    adicionarCampo(QStringLiteral("Saldo Financ."), edtsaldo_financeiro);
    adicionarEm(CelulaItem(ge, 2, 1, 3));
    adicionarTexto(QStringLiteral("Localização Física do Material"), QStringLiteral("LOCALIZACAO"))->setMaximumLength(50);
    ge->setContentsMargins(6, 2, 6, 2);
    connect(edtlucro, &ui::DataLineEdit::left, this, [this] { saiuMarkup(); });
    connect(edtpreco_custo, &ui::DataLineEdit::left, this, [this] { saiuPrecoCusto(); });
    connect(edtsaldo, &ui::DataLineEdit::left, this, [this] { mostrarCalculados(); });
    edtpreco_custo->installEventFilter(this);
    // The cost a change is dated against is the shown material's, also when
    // another one comes with the caret still in the field.
    forgetWithRecord([this] { tomarCustoAoEntrar(); });

    // Measures.
    auto* medidas = new QGroupBox(QStringLiteral(" Medidas "), pagina);
    auto* gm = new QGridLayout(medidas);
    gm->setVerticalSpacing(2);
    grade->addWidget(medidas, 0, 2, 2, 1);
    grade->setRowStretch(3, 1);
    const auto medida = [this, gm](int posicao, const QString& rotulo, const char* campo, int casas) {
        adicionarEm(CelulaItem(gm, posicao / 2, posicao % 2));
        ui::DataLineEdit* e = adicionarTexto(rotulo, QString::fromLatin1(campo), ui::CharCase::Normal);
        formatoMateria(e, casas);
        return e;
    };
    medida(0, QStringLiteral("Peso Líquido"), "PESO_LIQUIDO", 4);
    medida(1, QStringLiteral("Peso Bruto"), "PESO_BRUTO", 4);
    edtcubagem = medida(2, QStringLiteral("Cubagem (F2)"), "CUBAGEM", 5);
    edtcubagem->setReadOnly(true);
    medida(3, QStringLiteral("Peso Produção (Kg)"), "PESO_PRODUCAO", 5);
    edtcomprimento = medida(4, QStringLiteral("Tamanho (mts/m²)"), "COMPRIMENTO", 5);
    adicionarEm(CelulaItem(gm, 2, 1));
    edtpeso_producao_calc = descricaoSomenteLeitura(medidas);
    edtpeso_producao_calc->setObjectName(QStringLiteral("edtpeso_producao_calc"));
    edtpeso_producao_calc->setAlignment(Qt::AlignRight);
    edtpeso_producao_calc->setMaximumWidth(110);
    adicionarCampo(QStringLiteral("Peso por metro/m²"), edtpeso_producao_calc);
    edttamanho_chapa = medida(6, QStringLiteral("Tamanho Chapa"), "TAMANHO_CHAPA", 2);
    medida(7, QStringLiteral("Largura"), "LARGURA", 5)->setToolTip(QStringLiteral("Preencher a largura somente se for chapa"));
    medida(8, QStringLiteral("Altura"), "ALTURA", 5);
    gbvariacao_tabela_custo = new QGroupBox(QStringLiteral(" Variação da Tabela de Custo "), medidas);
    auto* fv = new QFormLayout(gbvariacao_tabela_custo);
    gm->addWidget(gbvariacao_tabela_custo, 5, 0, 1, 2);
    adicionarEm(fv);
    formatoMateria(adicionarTexto(QStringLiteral("% Variação Valor"), QStringLiteral("VARIACAO_PRECO_PLANILHA_CUSTO"),
                                  ui::CharCase::Normal),
                   2);
    formatoMateria(adicionarTexto(QStringLiteral("Aliq. ICMS"), QStringLiteral("ALIQUOTA_ICMS_PLANILHA_CUSTO"),
                                  ui::CharCase::Normal),
                   2);
    connect(edtcomprimento, &ui::DataLineEdit::left, this, [this] { mostrarCalculados(); });

    // " Configurações Gerais ": group, subgroup, family, subfamily.
    gbconfiguracoes_gerais = new QGroupBox(QStringLiteral(" Configurações Gerais "), pagina);
    auto* fc = new QFormLayout(gbconfiguracoes_gerais);
    grade->addWidget(gbconfiguracoes_gerais, 2, 0, 1, 3);
    adicionarEm(fc);
    // A parent (group, family) and its child numbered within it.
    const auto classe = [this](CadastroCodigo pai, const char* colunaPai, const char* rotuloPai, const char* colunaFilho,
                               const char* rotuloFilho, DeclaracaoSubclasseItem filho, std::function<void()>& reler) {
        CampoReferencia r;
        r.cadastro = pai;
        r.coluna = QString::fromLatin1(colunaPai);
        r.rotulo = QString::fromUtf8(rotuloPai);
        r.aoSair = [&reler](const QVariant&) { reler(); };
        r.aoEscolher = r.aoSair;
        ui::DataCodeEdit* campoPai = adicionarReferencia(r);
        campoPai->codeEdit()->setMaximumWidth(70);
        filho.colunaPai = r.coluna;
        filho.coluna = QString::fromLatin1(colunaFilho);
        filho.pai = pai;
        filho.rotulo = QString::fromUtf8(rotuloFilho);
        const CampoSubclasseItem sub = CriarSubclasseItem(*this, gbconfiguracoes_gerais,
                                                          QStringLiteral("edt") + filho.coluna.toLower(), filho, campoPai);
        reler = sub.reler;
        adicionarCampo(QString::fromUtf8(rotuloFilho), sub.campo);
        return std::pair{campoPai, sub.campo};
    };
    DeclaracaoSubclasseItem subgrupo;
    subgrupo.tabela = QStringLiteral("SUBGRUPO_MATERIA_PRIMA");
    subgrupo.colunaPaiTabela = QStringLiteral("GRUPO");
    subgrupo.indice = QStringLiteral("IDXDESCRICAO_SUBGRUPO_MATERIA");
    subgrupo.consultaDoPai = QStringLiteral("Tfrmcons_subgrupo_materia_prima");
    subgrupo.consultaGeral = QStringLiteral("Tfrmcons_subgrupo_grupo_materia_prima");
    subgrupo.telaCadastro = QStringLiteral("Tfrmcad_subgrupo_materia_prima");
    subgrupo.textoPesquisaDoPai = [this] { return edtsubgrupo_material->descriptionText(); };
    std::tie(edtgrupo_material, edtsubgrupo_material) = classe(
        cadastros::grupoMateriaPrima(), "GRUPO_MATERIAL", "Grupo", "SUBGRUPO_MATERIAL", "SubGrupo", subgrupo, releSubgrupo_);
    DeclaracaoSubclasseItem subfamilia;
    subfamilia.tabela = QStringLiteral("SUBFAMILIA_MATERIA_PRIMA");
    subfamilia.colunaPaiTabela = QStringLiteral("FAMILIA");
    subfamilia.indice = QStringLiteral("IDXDESCRICAO_SUBFAMILIA_MATERIA");
    subfamilia.consultaGeral = QStringLiteral("Tfrmcons_subfamilia_materia_prima");
    subfamilia.telaCadastro = QStringLiteral("Tfrmcad_subfamilia_materia_prima");
    // Every subfamily is offered; one of another family is emptied.
    subfamilia.escolhaDefinePai = false;
    std::tie(edtfamilia_material, edtsubfamilia_material) =
        classe(cadastros::familiaMateriaPrima(), "FAMILIA_MATERIAL", "Família", "SUBFAMILIA_MATERIAL", "SubFamília",
               subfamilia, releSubfamilia_);
    juntarNaLinha(edtgrupo_material, edtsubgrupo_material);
    juntarNaLinha(edtfamilia_material, edtsubfamilia_material);
    adicionarEm(nullptr);
}

void Tfrmcad_materia_prima::montarSped(QWidget* pagina)
{
    pagina = conteudoRolavelMateria(pagina);
    const QList<QFormLayout*> colunas = ColunasPaginaItem(pagina, 2);
    adicionarEm(colunas[0]);
    const auto aoSairTipo = [this](const QVariant& codigo) {
        // A fixed asset marks what the SPED file's asset records need.
        const bool ativo = !codigo.isNull() && codigo.toInt() == 8;
        for (QWidget* w : {static_cast<QWidget*>(cbtipo_patrimonio), static_cast<QWidget*>(edtplano_contas_patrimonio),
                           static_cast<QWidget*>(edttotal_parcelas_patrimonio)})
            if (QLabel* r = rotulo(w))
                r->setStyleSheet(ativo ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
        const int t = codigo.toInt();
        if (QLabel* r = rotulo(fiscais.edtlegislacao))
            r->setStyleSheet(!codigo.isNull() && ((t >= 7 && t <= 10) || t == 99) ? QStringLiteral("color: black;")
                                                                                 : QStringLiteral("color: red;"));
    };
    const CamposSpedItem sped = AdicionarCamposSpedItem(*this, aoSairTipo);
    edttipo_item_produto = sped.edttipo_item_produto;
    edtgenero_item_produto = sped.edtgenero_item_produto;
    edtlista_servico = sped.edtlista_servico;

    adicionarEm(colunas[1]);
    cbtipo_patrimonio = new ui::DataComboBox(pagina);
    cbtipo_patrimonio->setObjectName(QStringLiteral("cbtipo_patrimonio"));
    cbtipo_patrimonio->setTextItems({QString(), QStringLiteral("1 = Bem"), QStringLiteral("2 = Componente")});
    cbtipo_patrimonio->bind(dsquery, QStringLiteral("TIPO_PATRIMONIO"));
    adicionarCampo(QStringLiteral("Tipo de Mercadoria"), cbtipo_patrimonio);
    edtpatrimonio_principal = adicionarTexto(QStringLiteral("Bem Principal"), QStringLiteral("PATRIMONIO_PRINCIPAL"),
                                             ui::CharCase::Normal);
    edtpatrimonio_principal->setMaximumWidth(80);
    edtdescricao_patrimonio_principal = descricaoSomenteLeitura(pagina);
    colunas[1]->addRow(QString(), edtdescricao_patrimonio_principal);
    connect(edtpatrimonio_principal, &ui::DataLineEdit::left, this, [this] { saiuPatrimonioPrincipal(); });
    edtplano_contas_patrimonio =
        AdicionarPlanoContasItem(*this, QStringLiteral("PLANO_CONTAS_PATRIMONIO"), QStringLiteral("Plano Contas"));
    edttotal_parcelas_patrimonio = adicionarTexto(QStringLiteral("Total Parcelas"),
                                                  QStringLiteral("TOTAL_PARCELAS_PATRIMONIO"), ui::CharCase::Normal);
    edttotal_parcelas_patrimonio->setMaximumWidth(80);
    CampoReferencia centro;
    centro.cadastro = cadastros::centroCusto();
    centro.coluna = QStringLiteral("CENTRO_CUSTO_PATRIMONIO");
    centro.rotulo = QStringLiteral("Centro Custo");
    edtcentro_custo_patrimonio = adicionarReferencia(centro);
    edtfuncao_patrimonio =
        adicionarTexto(QStringLiteral("Descrição Sucinta da Função do Bem na Atividade do Estabelecimento"),
                       QStringLiteral("FUNCAO_PATRIMONIO"));
    edtfuncao_patrimonio->setMaximumLength(100);
    adicionarTexto(QStringLiteral("Vida Útil (Meses)"), QStringLiteral("VIDA_UTIL_PATRIMONIO"), ui::CharCase::Normal)
        ->setMaximumWidth(80);
    connect(cbtipo_patrimonio, &ui::DataComboBox::changedByUser, this, [this] {
        dsquery->storeAll();
        const QString t = texto("TIPO_PATRIMONIO").trimmed();
        const auto cor = [this](QWidget* w, bool vermelho) {
            if (QLabel* r = rotulo(w))
                r->setStyleSheet(vermelho ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
        };
        cor(edtpatrimonio_principal, t == QLatin1String("2 = Componente"));
        cor(edtcentro_custo_patrimonio, t == QLatin1String("1 = Bem"));
        cor(edtfuncao_patrimonio, t == QLatin1String("1 = Bem"));
    });
    adicionarEm(nullptr);
}

void Tfrmcad_materia_prima::montarProducao(QWidget* pagina)
{
    auto* v = new QVBoxLayout(pagina);
    auto* f = new QFormLayout;
    v->addLayout(f);
    adicionarEm(f);
    CampoReferencia processo;
    processo.cadastro = cadastros::processoProducao();
    processo.coluna = QStringLiteral("PROCESSO_PRODUCAO");
    processo.rotulo = QStringLiteral("Processo de Produção");
    processo.textoPesquisaDescricao = false;
    edtprocesso_producao = adicionarReferencia(processo);
    gbsetor_producao = new QGroupBox(QStringLiteral(" Setor de Produção - Base de Composição "), pagina);
    auto* fs = new QFormLayout(gbsetor_producao);
    v->addWidget(gbsetor_producao);
    v->addStretch();
    adicionarEm(fs);
    CampoReferencia setor;
    setor.cadastro = cadastros::setorProducao();
    setor.coluna = QStringLiteral("SETOR_PRODUCAO");
    setor.rotulo = QStringLiteral("Setor");
    setor.textoPesquisaDescricao = false;
    setor.tamanhoResposta = 2;
    edtsetor_producao = adicionarReferencia(setor);
    adicionarEm(nullptr);
}

void Tfrmcad_materia_prima::montarUltimaCompra(QWidget* pagina)
{
    const QList<QFormLayout*> colunas = ColunasPaginaItem(pagina, 5);
    const auto campo = [this](const QString& rotulo, const char* coluna, int casas) {
        ui::DataLineEdit* e = adicionarTexto(rotulo, QString::fromLatin1(coluna), ui::CharCase::Normal);
        if (casas >= 0)
            formatoMateria(e, casas);
        e->setEnabled(false);
        return e;
    };
    const std::tuple<const char*, const char*, int> campos[] = {
        {"Entrada", "COMPRA_ENTRADA", -1},           {"Nota Fiscal", "COMPRA_NOTA", -1},
        {"Série", "COMPRA_SERIE", -1},               {"Data", "COMPRA_DATA", -1},
        {"Fornecedor", "COMPRA_FORNECEDOR", -1},     {"Tipo Entrada", "COMPRA_TIPO_ENTRADA", -1},
        {"Quantidade", "COMPRA_QUANTIDADE", 3},      {"Preço", "COMPRA_PRECO", 4},
        {"Frete", "COMPRA_FRETE", 3},                {"Conhec. Frete", "COMPRA_CONHECIMENTO_FRETE", 3},
        {"Outras Despesas", "COMPRA_OUTRAS_DESPESAS", 3}, {"Valor IPI", "COMPRA_VALOR_IPI", 3},
        {"Valor Subst.", "COMPRA_VALOR_SUBSTITUICAO", 3}, {"Desconto Item", "COMPRA_DESCONTO", 3},
        {"Desconto Nota", "COMPRA_DESCONTO_TOTAL", 3},    {"Valor PIS/COFINS", "COMPRA_VALOR_PIS_COFINS", 3},
        {"Valor ICMS", "COMPRA_VALOR_ICMS", 2},      {"Total", "COMPRA_TOTAL", 2},
        {"Último Custo", "COMPRA_ULTIMO_CUSTO", 3},
    };
    int i = 0;
    for (const auto& [rotulo, coluna, casas] : campos) {
        adicionarEm(colunas[i++ / 4]);
        ui::DataLineEdit* e = campo(QString::fromUtf8(rotulo), coluna, casas);
        if (QLatin1String(coluna) == QLatin1String("COMPRA_PRECO"))
            edtcompra_preco = e;
        if (QLatin1String(coluna) == QLatin1String("COMPRA_FORNECEDOR")) {
            edtnome_fornecedor_compra = descricaoSomenteLeitura(pagina);
            edtnome_fornecedor_compra->setObjectName(QStringLiteral("edtnome_fornecedor_compra"));
            colunas[(i - 1) / 4]->addRow(QString(), edtnome_fornecedor_compra);
        }
    }
    // The price is the one value of the last purchase the user may correct.
    edtcompra_preco->setEnabled(true);
    adicionarEm(nullptr);
}

// ---- Grids of the material's own rows -----------------------------------------------------------

void Tfrmcad_materia_prima::montarGrades()
{
    OpcoesGradeItem o;
    o.tr = trquery1.get();
    o.item = [this] { return query1->field(QStringLiteral("CADASTRO")).asInt(); };
    o.gravarItem = [this] { return gravarParaDetalhe(); };
    o.nomeDono = QStringLiteral("Material");
    o.historicoSaldo = historicoSaldoMateriaPrima;
    o.tituloTela = windowTitle();

    auto* vb = new QVBoxLayout(tscodigo_barra);
    dbcodigo_barra = new GradeDetalhe(*trquery1, tscodigo_barra);
    dbcodigo_barra->setObjectName(QStringLiteral("dbcodigo_barra"));
    dbcodigo_barra->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do código de barra do produto ?");
    vb->addWidget(dbcodigo_barra);
    ConfigurarGradeCodigoBarraItem(*dbcodigo_barra, o);
    auto& b = dbcodigo_barra->dados;
    b.beforePost = [](db::RecordSet& r) {
        // With colours required on the items, a code goes with its colour.
        if (ParametroAtivo(QStringLiteral("PERMITE_INFORMAR_COR_PRODUTO")) && r.field(QStringLiteral("COR")).isNull())
            MensagemAtencao(QStringLiteral("Cor do Código de Barra não informado. Verifique..."), true);
    };
    dbcodigo_barra->aposPostar = [this](db::RecordSet&) { mostrarSaldo(); };
    auto aposExcluir = b.afterDelete;
    b.afterDelete = [this, aposExcluir](db::RecordSet& r) {
        if (aposExcluir)
            aposExcluir(r);
        mostrarSaldo();
    };
    dbcodigo_barra->definirColunas({
        {QStringLiteral("CODIGO_BARRA"), QStringLiteral("Código Barra"), 130},
        {QStringLiteral("TAMANHO"), QStringLiteral("Tamanho"), 70},
        {QStringLiteral("DESCRICAO_COR"), QStringLiteral("Cor"), 150, {}, {}, {}, {}, true},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Código de Barra"), 300},
        {QStringLiteral("SALDO"), QStringLiteral("Saldo"), 90, {}, QStringLiteral(",0.000"), QStringLiteral("0.000")},
    });
    dbcodigo_barra->colunasPuladas = {QStringLiteral("DESCRICAO_COR")};
    dbcodigo_barra->definirTeclas(keys());

    auto* vf = new QVBoxLayout(tsgrade_fornecedor);
    dbgrade_fornecedor = new GradeDetalhe(*trquery1, tsgrade_fornecedor);
    dbgrade_fornecedor->setObjectName(QStringLiteral("dbgrade_fornecedor"));
    dbgrade_fornecedor->perguntaExclusao =
        QStringLiteral("Confirma a exclusão permanente do código de barra do fornecedor do produto ?");
    vf->addWidget(dbgrade_fornecedor);
    ConfigurarGradeFornecedorItem(*dbgrade_fornecedor, o);
    dbgrade_fornecedor->definirTeclas(keys());

    montarUnidadesCompra(tsunidade_compra);
    // Enter on the empty last row: bar codes → supplier codes → purchase units → "&Gravar".
    dbcodigo_barra->sair = [this] {
        pcultima_compra->setCurrentWidget(tsgrade_fornecedor);
        dbgrade_fornecedor->setFocus();
    };
    dbgrade_fornecedor->destinoSaida = btnGravar;
    dbunidade_compra->destinoSaida = btnGravar;
}

void Tfrmcad_materia_prima::montarUnidadesCompra(QWidget* pagina)
{
    auto* v = new QVBoxLayout(pagina);
    dbunidade_compra = new GradeDetalhe(*trquery1, pagina);
    dbunidade_compra->setObjectName(QStringLiteral("dbunidade_compra"));
    dbunidade_compra->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente da unidade de compra do material ?");
    v->addWidget(dbunidade_compra);
    auto& d = dbunidade_compra->dados;
    d.setSelectSql(QStringLiteral(
        "SELECT U.EMPRESA, U.PRODUTO, U.SEQ, U.FORNECEDOR, F.NOME AS NOME_FORNECEDOR, U.UNIDADE, U.UNIDADE_CONVERSAO "
        "FROM PRODUTO_UNIDADE_COMPRA U LEFT JOIN FORNECEDOR F ON F.EMPRESA = U.EMPRESA AND F.CADASTRO = U.FORNECEDOR "
        "WHERE U.EMPRESA = :EMPRESA AND U.PRODUTO = :PRODUTO ORDER BY U.FORNECEDOR, U.UNIDADE"));
    d.setInsertSql(QStringLiteral("INSERT INTO PRODUTO_UNIDADE_COMPRA (EMPRESA, PRODUTO, SEQ, FORNECEDOR, UNIDADE, "
                                  "UNIDADE_CONVERSAO) VALUES (:EMPRESA, :PRODUTO, :SEQ, :FORNECEDOR, :UNIDADE, "
                                  ":UNIDADE_CONVERSAO)"));
    d.setModifySql(QStringLiteral("UPDATE PRODUTO_UNIDADE_COMPRA SET FORNECEDOR = :FORNECEDOR, UNIDADE = :UNIDADE, "
                                  "UNIDADE_CONVERSAO = :UNIDADE_CONVERSAO WHERE EMPRESA = :OLD_EMPRESA "
                                  "AND PRODUTO = :OLD_PRODUTO AND SEQ = :OLD_SEQ"));
    d.setDeleteSql(QStringLiteral("DELETE FROM PRODUTO_UNIDADE_COMPRA WHERE EMPRESA = :OLD_EMPRESA "
                                  "AND PRODUTO = :OLD_PRODUTO AND SEQ = :OLD_SEQ"));
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("PRODUTO")).setInt(query1->field(QStringLiteral("CADASTRO")).asInt());
    };
    // A unit another station stored meanwhile for the supplier is refused by
    // the unit's key.
    dbunidade_compra->numerarAoGravar(
        QStringLiteral("SEQ"),
        [this] {
            return ProximaSequenciaItem(*trquery1, QStringLiteral("PRODUTO_UNIDADE_COMPRA"),
                                        dbunidade_compra->dados.field(QStringLiteral("PRODUTO")).asInt());
        },
        [] { return unidadeCompraRepetida(); });
    d.setTextSetter(QStringLiteral("UNIDADE"), [this](db::Field, const QString& texto) -> QVariant {
        const QString unidade = MaiusculasComAcentos(texto).trimmed();
        if (unidade.isEmpty())
            return QVariant();
        if (lerReferencia(CampoReferencia{cadastros::unidadeMedida()}, unidade))
            return unidade;
        MensagemAtencao(QStringLiteral("Unidade de Medida do Material não Informado ou Inexistente") +
                        QStringLiteral("\r\n") + QStringLiteral("Pressione a Tecla F4 para Consultar"));
        return QVariant();
    });
    d.beforePost = [this](db::RecordSet& r) {
        // Rows without supplier or unit are dropped after the post (below).
        if (r.field(QStringLiteral("FORNECEDOR")).isNull() ||
            r.field(QStringLiteral("UNIDADE")).asString().trimmed().isEmpty())
            return;
        // A conversion of 0 would bring nothing into stock at the invoice entry.
        const db::Field conversao = r.field(QStringLiteral("UNIDADE_CONVERSAO"));
        if (conversao.isNull() || conversao.asDouble() <= 0) {
            pcultima_compra->setCurrentWidget(tsunidade_compra);
            CampoTextoObrigatorio(QString(), QStringLiteral("Unidade de Conversão da Mercadoria"));
            throw ui::SilentAbort();
        }
        trquery1->ensureActive();
        db::Query q(*trquery1, QStringLiteral("SELECT FIRST 1 1 FROM PRODUTO_UNIDADE_COMPRA WHERE EMPRESA = :EMPRESA "
                                              "AND PRODUTO = :PRODUTO AND FORNECEDOR = :FORNECEDOR "
                                              "AND UNIDADE = :UNIDADE AND SEQ IS DISTINCT FROM :SEQ"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("PRODUTO"), r.field(QStringLiteral("PRODUTO")).asInt());
        q.setInt(QStringLiteral("FORNECEDOR"), r.field(QStringLiteral("FORNECEDOR")).asInt());
        q.setString(QStringLiteral("UNIDADE"), r.field(QStringLiteral("UNIDADE")).asString());
        q.setValue(QStringLiteral("SEQ"), r.field(QStringLiteral("SEQ")).value());
        q.open();
        if (!q.isEmpty())
            MensagemAtencao(unidadeCompraRepetida(), true);
    };
    dbunidade_compra->conferirAposPostar = [](db::RecordSet& r) -> std::optional<QString> {
        if (r.field(QStringLiteral("FORNECEDOR")).isNull() || r.field(QStringLiteral("FORNECEDOR")).asInt() == 0)
            return QStringLiteral("Fornecedor do produto não informado. Verifique...");
        if (r.field(QStringLiteral("UNIDADE")).asString().trimmed().isEmpty())
            return QStringLiteral("Unidade de Compra do produto não informado. Verifique...");
        return std::nullopt;
    };
    dbunidade_compra->aoEntrar = [this] { return gravarParaDetalhe(); };
    dbunidade_compra->definirColunas({
        {QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"), 80},
        {QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("Razão Social / Nome do Fornecedor"), 500, {}, {}, {}, {},
         true},
        {QStringLiteral("UNIDADE"), QStringLiteral("Unidade"), 70, Qt::AlignCenter},
        {QStringLiteral("UNIDADE_CONVERSAO"), QStringLiteral("Conversão"), 75, {}, QStringLiteral(",0.00"),
         QStringLiteral("0.00")},
    });
    ColunaFornecedorItem(*dbunidade_compra, *trquery1, windowTitle());
    const CadastroCodigo unidades = cadastros::unidadeMedida();
    dbunidade_compra->colunaCodigo(
        QStringLiteral("UNIDADE"),
        [this, unidades] {
            PedidoPesquisa pedido;
            pedido.modo = QStringLiteral("n");
            pedido.indiceNome = unidades.indiceNome;
            RestaurarTelaAtiva restaurar{windowTitle()};
            const RespostaPesquisa r =
                Pesquisar(pedido, [&unidades] { AbrirFormulario(unidades.classeConsulta, nullptr, true); });
            const QString t = r.texto.trimmed();
            return t.isEmpty() || t.size() > 6 ? QString() : t;
        },
        [this, unidades] {
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(unidades.classeCadastro, nullptr, true);
            return QString();
        });
    dbunidade_compra->colunaDecimal(QStringLiteral("UNIDADE_CONVERSAO"));
    dbunidade_compra->colunasPuladas = {QStringLiteral("NOME_FORNECEDOR")};
    dbunidade_compra->colunaSaida = QStringLiteral("UNIDADE");
    dbunidade_compra->colunaChave = QStringLiteral("FORNECEDOR");
    dbunidade_compra->definirTeclas(keys());
}

// ---- Usage tabs ---------------------------------------------------------------------------------

void Tfrmcad_materia_prima::montarUso()
{
    struct Uso {
        QWidget* pagina;
        QTableView** grade;
        const char* nome;
        const char* sql;
        QList<ui::ColumnSpec> colunas;
    };
    const auto n = [](const char* campo, const char* titulo, int largura, const char* formato = nullptr) {
        ui::ColumnSpec c{QString::fromLatin1(campo), QString::fromUtf8(titulo), largura};
        if (formato)
            c.displayFormat = QString::fromLatin1(formato);
        return c;
    };
    const QList<Uso> usos{
        {tsnotas_fiscais, &dbnotas_fiscais, "dbnotas_fiscais",
         "SELECT E.NUMERO, E.NOTA, E.RECEBIMENTO, E.FORNECEDOR, F.NOME AS NOME_FORNECEDOR, I.QUANTIDADE, I.VALOR, "
         "I.NUMERO_PEDIDO, I.TOTAL, I.DESCONTO, I.VALOR_DESCONTO_RATEADO FROM IT_ENTRADA I "
         "JOIN ENTRADA E ON E.EMPRESA = I.EMPRESA AND E.NUMERO = I.NUMERO "
         "LEFT JOIN FORNECEDOR F ON F.EMPRESA = E.EMPRESA AND F.CADASTRO = E.FORNECEDOR "
         "WHERE I.EMPRESA = :EMPRESA AND I.MATERIA_PRIMA = :PRODUTO ORDER BY E.RECEBIMENTO DESC, E.NUMERO DESC",
         {n("NOTA", "N.F.", 60), n("RECEBIMENTO", "Recto", 80), n("FORNECEDOR", "Código", 60),
          n("NOME_FORNECEDOR", "Razão Social / Nome do Fornecedor", 260), n("QUANTIDADE", "Qtde", 80, ",0.000"),
          n("VALOR", "Valor", 80, ",0.0000"), n("NUMERO_PEDIDO", "Nº Pedido", 80), n("VENCIMENTOS", "Vencimentos", 140),
          n("LIQUIDO", "Líquido", 80, ",0.0000")}},
        {tspedidos, &dbpedidos, "dbpedidos",
         "SELECT P.NUMERO, P.EMISSAO, P.DATA_EMBARQUE, P.FORNECEDOR, F.NOME AS NOME_FORNECEDOR, I.QUANTIDADE_COMPRA, "
         "I.VALOR, I.TOTAL, I.QUANTIDADE_FATURADA FROM IT_PEDIDO_COMPRA I "
         "JOIN PEDIDO_COMPRA P ON P.EMPRESA = I.EMPRESA AND P.NUMERO = I.NUMERO "
         "LEFT JOIN FORNECEDOR F ON F.EMPRESA = P.EMPRESA AND F.CADASTRO = P.FORNECEDOR "
         "WHERE I.EMPRESA = :EMPRESA AND I.MATERIA_PRIMA = :PRODUTO AND I.STATUS = 'Pendente' ORDER BY P.NUMERO DESC",
         {n("NUMERO", "Nº Pedido", 70), n("EMISSAO", "Emissão", 80), n("DATA_EMBARQUE", "Embarque", 80),
          n("NOME_FORNECEDOR", "Razão Social / Nome do Fornecedor", 260),
          n("QUANTIDADE_COMPRA", "Quantidade", 80, ",0.000"), n("VALOR", "Valor", 80, ",0.0000"),
          n("TOTAL", "Total", 80, ",0.00"), n("QUANTIDADE_FATURADA", "Faturado", 80, ",0.000")}},
        {tsalteracoes_precos, &dbalteracoes_precos, "dbalteracoes_precos",
         "SELECT DATA, CUSTO_PADRAO_ANTERIOR, CUSTO_PADRAO_ATUAL, PERCENTUAL_REAJUSTE FROM IT_MATERIA_PRIMA_TABELA_CUSTO "
         "WHERE EMPRESA = :EMPRESA AND MATERIA_PRIMA = :PRODUTO ORDER BY SEQ DESC",
         {n("DATA", "Data", 80), n("CUSTO_PADRAO_ANTERIOR", "Preço Anterior", 100, ",0.000"),
          n("CUSTO_PADRAO_ATUAL", "Preço Atual", 100, ",0.000"), n("PERCENTUAL_REAJUSTE", "% Reajuste", 90, ",0.000")}},
        {tslista_produtos, &dblista_produtos, "dblista_produtos",
         "SELECT C.PRODUTO, P.REFERENCIA, P.DESCRICAO, P.UNIDADE, C.QUANTIDADE FROM PRODUTO_COMPOSICAO C "
         "JOIN PRODUTO P ON P.EMPRESA = C.EMPRESA AND P.CADASTRO = C.PRODUTO "
         "WHERE C.EMPRESA = :EMPRESA AND C.MATERIA_PRIMA = :PRODUTO AND P.INATIVO = '1' ORDER BY P.DESCRICAO",
         {n("PRODUTO", "Código", 60), n("REFERENCIA", "Referência", 100), n("DESCRICAO", "Descrição do Produto", 360),
          n("UNIDADE", "UN", 40), n("QUANTIDADE", "Quantidade", 90, ",0.000")}},
        {tsconsumo, &dbconsumo, "dbconsumo", nullptr, ColunasConsumoMensal()},
        {tsacerto_estoque, &dbacerto_estoque, "dbacerto_estoque",
         "SELECT A.DATA, A.SALDO_ANTERIOR, A.TIPO, A.QUANTIDADE, A.SALDO_ATUAL, U.NOME_COMPLETO "
         "FROM ACERTO_ESTOQUE_MATERIA_PRIMA A LEFT JOIN USUARIO_SISTEMA U ON U.EMPRESA = A.EMPRESA "
         "AND U.CADASTRO = A.USUARIO_SISTEMA WHERE A.EMPRESA = :EMPRESA AND A.MATERIA_PRIMA = :PRODUTO "
         "ORDER BY A.SEQ DESC",
         {n("DATA", "Data", 80), n("SALDO_ANTERIOR", "Est. Anterior", 90, ",0.000"), n("TIPO", "Tipo", 80),
          n("QUANTIDADE", "Quantidade", 90, ",0.000"), n("SALDO_ATUAL", "Est. Atual", 90, ",0.000"),
          n("NOME_COMPLETO", "Usuário do Sistema", 250)}},
    };
    for (const Uso& u : usos) {
        auto dados = std::make_unique<db::EditableDataset>(*trquery1);
        if (u.sql)
            dados->setSelectSql(QString::fromLatin1(u.sql));
        else
            PrepararConsumoMensal(*dados);
        auto* v = new QVBoxLayout(u.pagina);
        *u.grade = gradeUso(u.pagina, QString::fromLatin1(u.nome));
        v->addWidget(*u.grade);
        uso_.push_back(std::move(dados));
    }
    // The due dates and the net unit value of each invoice line.
    db::EditableDataset& notas = *uso_[UsoNotas];
    notas.addCalculatedField(QStringLiteral("VENCIMENTOS"), db::FieldType::VarChar, 100);
    notas.addCalculatedField(QStringLiteral("LIQUIDO"), db::FieldType::Double);
    notas.onCalcFields = [this](db::RecordSet& r) {
        QList<int> dias;
        db::Query q(*trquery1, QStringLiteral("SELECT DIAS FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :EMPRESA "
                                              "AND NUMERO = :NUMERO ORDER BY SEQ"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("NUMERO"), r.field(QStringLiteral("NUMERO")).asInt());
        q.open();
        for (; !q.eof(); q.next())
            dias << q.field(0).asInt();
        r.field(QStringLiteral("VENCIMENTOS")).setValue(TextoVencimentos(dias));
        const auto numero = [&r](const char* c) {
            const db::Field f = r.field(QString::fromLatin1(c));
            return f.asDouble();
        };
        const std::optional<double> liquido = ValorLiquidoUnitario(numero("TOTAL"), numero("VALOR_DESCONTO_RATEADO"),
                                                                   numero("DESCONTO"), numero("QUANTIDADE"));
        r.field(QStringLiteral("LIQUIDO")).setValue(liquido ? QVariant(*liquido) : QVariant());
    };
    for (int i = 0; i < int(usos.size()); ++i) {
        auto* modelo = new ui::DataTableModel(*uso_[i], *usos[i].grade);
        modelo->setColumns(usos[i].colunas);
        modelo->setupView(*usos[i].grade);
    }
    auto* linha = new QHBoxLayout;
    lbconsumo_medio = new QLabel(tsconsumo);
    lbconsumo_medio->setObjectName(QStringLiteral("lbconsumo_medio"));
    lbconsumo_total = new QLabel(tsconsumo);
    lbconsumo_total->setObjectName(QStringLiteral("lbconsumo_total"));
    linha->addWidget(lbconsumo_medio);
    linha->addStretch();
    linha->addWidget(lbconsumo_total);
    qobject_cast<QVBoxLayout*>(tsconsumo->layout())->addLayout(linha);

    // Double clicks open the document or the product of the row.
    AbrirDocumentoNoDuploClique(dbnotas_fiscais, this, *uso_[UsoNotas], DocumentoUsoMaterial::NotaCompra);
    AbrirDocumentoNoDuploClique(dbpedidos, this, *uso_[UsoPedidos], DocumentoUsoMaterial::PedidoCompra);
    AbrirDocumentoNoDuploClique(dblista_produtos, this, *uso_[UsoProdutos], DocumentoUsoMaterial::Produto);
}

void Tfrmcad_materia_prima::CarregarDetalhesMateriaPrima()
{
    const bool novo = !query1->isActive() || query1->state() == db::DatasetState::Insert;
    const int codigo = novo ? 0 : query1->field(QStringLiteral("CADASTRO")).asInt();
    trquery1->ensureActive();
    for (auto& d : uso_) {
        d->close();
        d->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        d->setInt(QStringLiteral("PRODUTO"), codigo);
        d->open();
    }
    const FigurasConsumo figuras = FigurasConsumoMensal(*uso_[UsoConsumo], HojeEstacao());
    lbconsumo_medio->setText(TextoConsumoMedio(figuras));
    lbconsumo_total->setText(TextoConsumoTotal(figuras));

    const auto parametros = [codigo](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("PRODUTO"), codigo);
    };
    for (GradeDetalhe* g : {dbcodigo_barra, dbgrade_fornecedor, dbunidade_compra})
        g->reabrir(parametros);
}

// ---- Keys and switches ------------------------------------------------------------------------

void Tfrmcad_materia_prima::montarTeclas()
{
    declareAction(QStringLiteral("embalagem"),
                  {[this](ui::Trigger) { embalagem(); }, nullptr, Qt::Key_F2, false, false, edtcubagem});
    declareAction(QStringLiteral("duplicar"), {[this](ui::Trigger) { duplicar(); }, nullptr, Qt::Key_F12, true});
    lbduplica->installEventFilter(this);
    keys().addAction({Qt::Key_H, Qt::ControlModifier, [this] { historico(); }});
    // Enter in the process goes on to the group while the classification box is shown.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier,
                          [this] {
                              if (gbconfiguracoes_gerais->isVisibleTo(this))
                                  FocarNaPagina(edtgrupo_material->codeEdit());
                              else
                                  this->keys().moveFocus(true);
                          },
                          false, edtprocesso_producao->codeEdit()});
    edtmaterial_primario->installEventFilter(this);
    edtpatrimonio_principal->installEventFilter(this);
}

bool Tfrmcad_materia_prima::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == lbduplica && evento->type() == QEvent::MouseButtonRelease) {
        duplicar();
        return true;
    }
    if (objeto == edtpreco_custo && evento->type() == QEvent::FocusIn)
        tomarCustoAoEntrar();
    // F4 in the item fields: the material lookup.
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F4) {
        if (objeto == edtmaterial_primario) {
            pesquisarMaterialPrimario();
            return true;
        }
        if (objeto == edtpatrimonio_principal) {
            pesquisarPatrimonioPrincipal();
            return true;
        }
    }
    return TfrmCadastroBase::eventFilter(objeto, evento);
}

void Tfrmcad_materia_prima::aplicarChaves()
{
    const auto mostrar = [this](QWidget* w, bool ativo) {
        w->setVisible(ativo);
        w->setEnabled(ativo);
        if (QLabel* r = rotulo(w)) {
            r->setVisible(ativo);
        }
    };
    pc->setTabVisible(pc->indexOf(tssped_fiscal), ParametroAtivo(QStringLiteral("GERA_SPED_FISCAL")));
    const bool setor = ParametroAtivo(QStringLiteral("USA_SETOR_COMPOSICAO_PRODUTO"));
    gbsetor_producao->setVisible(setor);
    gbsetor_producao->setEnabled(setor);
    // Classified by group and family, or by the structure.
    const bool grupoFamilia = ParametroAtivo(QStringLiteral("USA_GRUPO_FAMILIA_MATERIAL"));
    gbconfiguracoes_gerais->setVisible(grupoFamilia);
    gbconfiguracoes_gerais->setEnabled(grupoFamilia);
    mostrar(edtestrutura, !grupoFamilia);
    mostrar(edtreferencia, ParametroAtivo(QStringLiteral("UTILIZA_REFERENCIA_MATERIAL")));
    edtsaldo->setReadOnly(!ParametroAtivo(QStringLiteral("PERMITE_ALTERAR_SALDO_MATERIAL")));
    if (QLabel* r = rotulo(edtcomprimento))
        r->setText(ParametroAtivo(QStringLiteral("USA_PRODUTO_PADRAO_ORCAMENTO")) ? QStringLiteral("Comprimento")
                                                                                 : QStringLiteral("Tamanho (mts/m²)"));
    gbvariacao_tabela_custo->setVisible(false);
    gbvariacao_tabela_custo->setEnabled(false);
    bool chapa = true;
    if (ParametroAtivo(QStringLiteral("USA_COMPOSICAO_TECNICA_PRODUTO")) &&
        ParsisEmpresaAtual().texto(parsis::Coluna::TIPO_BASE_COMPOSICAO_PRODUTO).trimmed() ==
            QStringLiteral("Base da Composição Técnica")) {
        chapa = ParametroAtivo(QStringLiteral("CALCULA_PC_PRODUTO_SUBCONJUNTO"));
        if (chapa && VersaoCompilacao == QLatin1String("metalurgica_gasmour")) {
            gbvariacao_tabela_custo->setVisible(true);
            gbvariacao_tabela_custo->setEnabled(true);
        }
    }
    mostrar(edttamanho_chapa, chapa);
    // The labels of the fields the save requires.
    for (QWidget* w : std::initializer_list<QWidget*>{edtestrutura, edtunidade_compra, edtunidade, edtgrupo_material,
                                                      edtsubgrupo_material, edtfamilia_material,
                                                      edtsubfamilia_material, fiscais.edtclassificacao_fiscal,
                                                      edttipo_item_produto})
        if (QLabel* r = rotulo(w))
            r->setStyleSheet(QStringLiteral("color: red;"));
}

void Tfrmcad_materia_prima::prepararTela()
{
    aplicarChaves();
    pc->setCurrentIndex(0);
    pcultima_compra->setCurrentIndex(0);
}

void Tfrmcad_materia_prima::iniciarRegistro()
{
    // Opened with F3 from another screen: the item handed over, or a new one.
    const int item = TomarMateriaPrimaAtual();
    if (item < 1) {
        limpar();
        return;
    }
    carregar(item);
}

void Tfrmcad_materia_prima::screenShown()
{
    TfrmCadastroBase::screenShown();
    if (!accessGranted() || !CadastroNovoXml)
        return;
    // Opened by the purchase invoice's XML matching to create a material.
    importarXml();
    if (ParametroAtivo(QStringLiteral("GRAVA_ESPELHO_XML_COMPRA")))
        QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
}

QLabel* Tfrmcad_materia_prima::rotulo(QWidget* campo) const
{
    return RotuloDoCampo(this, campo);
}

// ---- Loading -----------------------------------------------------------------------------------

void Tfrmcad_materia_prima::valoresPadrao(db::RecordSet& registro)
{
    const std::pair<const char*, QVariant> padroes[] = {
        {"INATIVO", QStringLiteral("1")},          {"CONTROLA_ESTOQUE", QStringLiteral("2")},
        {"TIPO_MATERIAL", QStringLiteral("Primário")}, {"CONTROLA_LOTE", QStringLiteral("1")},
        {"GERA_PROGRAMACAO_LOTE", QStringLiteral("1")}, {"NAO_IMPRIMIR_ETIQUETA", QStringLiteral("1")},
        {"CLASSIFICACAO_PRODUTO", QStringLiteral("Acabado")}, {"TIPO_PRODUTO", QStringLiteral("1")},
        {"TIPO_MATERIA_PRIMA", QStringLiteral("2")},   {"SALDO", 0.0},
        {"ACERTO_CADASTRO_SPED_FISCAL", QStringLiteral("1")}, {"ESTOQUE_EM_USO", 0.0},
    };
    for (const auto& [coluna, valor] : padroes)
        registro.field(QString::fromLatin1(coluna)).setValue(valor);
}

void Tfrmcad_materia_prima::registroCarregado()
{
    saldoMostrado_ = query1->state() == db::DatasetState::Insert ? 0.0 : valor("SALDO");
    CarregarDetalhesMateriaPrima();
    lerItemVinculado("MATERIAL_PRIMARIO", edtdescricao_material_primario, edtunidade_material_primario);
    lerItemVinculado("PATRIMONIO_PRINCIPAL", edtdescricao_patrimonio_principal, nullptr);
    mostrarFornecedorCompra();
    mostrarCalculados();
    if (gravandoParaGrade_)
        return;
    pc->setCurrentWidget(tsinformacoes_gerais);
    pcultima_compra->setCurrentWidget(tsnotas_fiscais);
}

void Tfrmcad_materia_prima::mostrarCalculados()
{
    if (!query1->isActive())
        return;
    dsquery->storeAll();
    edtsaldo_financeiro->setText(os::formatNumber(os::roundHalfAway(valor("PRECO_CUSTO") * valor("SALDO"), 3), 3));
    const double comprimento = valor("COMPRIMENTO");
    edtpeso_producao_calc->setText(os::formatNumber(comprimento > 0 ? valor("PESO_PRODUCAO") / comprimento : 0.0, 3));
}

void Tfrmcad_materia_prima::mostrarSaldo()
{
    if (!query1->isActive() || query1->state() == db::DatasetState::Insert)
        return;
    trquery1->ensureActive();
    const double saldo = SaldoArmazenadoProduto(*trquery1, query1->field(QStringLiteral("CADASTRO")).asInt());
    // The header shows the balance as stored, and the next save compares with it.
    if (valor("SALDO") != saldo) {
        editarSeNavegando();
        query1->field(QStringLiteral("SALDO")).setValue(saldo);
    }
    saldoMostrado_ = saldo;
    mostrarCalculados();
}

QString Tfrmcad_materia_prima::descricaoEstrutura(const QString& codigo)
{
    trquery1->ensureActive();
    return DescricaoCompletaEstrutura(codigo, [this](const QString& no) -> std::optional<QString> {
        return BuscarCadastroTexto(*trquery1, cadastros::estruturaMateriaPrima(), no);
    });
}

void Tfrmcad_materia_prima::lerItemVinculado(const char* coluna, QLineEdit* descricao, QLineEdit* unidade)
{
    QString d, u;
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    if (query1->isActive() && !f.isNull()) {
        trquery1->ensureActive();
        db::Query q(*trquery1, QStringLiteral("SELECT DESCRICAO, UNIDADE_COMPRA FROM PRODUTO WHERE EMPRESA = :EMPRESA "
                                              "AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), f.asInt());
        q.open();
        if (!q.isEmpty()) {
            d = q.field(0).asString();
            u = q.field(1).asString();
        }
    }
    descricao->setText(d);
    if (unidade)
        unidade->setText(u);
}

void Tfrmcad_materia_prima::mostrarFornecedorCompra()
{
    QString nome;
    const db::Field f = query1->field(QStringLiteral("COMPRA_FORNECEDOR"));
    if (query1->isActive() && !f.isNull()) {
        trquery1->ensureActive();
        if (const auto linha = BuscarCadastro(*trquery1, cadastros::fornecedor(), f.asInt()))
            nome = linha->nome;
    }
    edtnome_fornecedor_compra->setText(nome);
}

// ---- Header rules ------------------------------------------------------------------------------

double Tfrmcad_materia_prima::valor(const char* coluna) const
{
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.asDouble();
}

QString Tfrmcad_materia_prima::texto(const char* coluna) const
{
    return query1->field(QString::fromLatin1(coluna)).asString();
}

void Tfrmcad_materia_prima::editarSeNavegando()
{
    if (query1->isActive() && !query1->isEditing())
        query1->edit();
}

void Tfrmcad_materia_prima::saiuMarkup()
{
    if (!query1->isActive())
        return;
    editarSeNavegando();
    // The markup multiplies the standard cost.
    query1->field(QStringLiteral("PRECO_VENDA")).setValue(os::roundHalfAway(valor("PRECO_CUSTO") * valor("LUCRO"), 2));
}

void Tfrmcad_materia_prima::tomarCustoAoEntrar()
{
    custoAoEntrar_ = query1->isActive() ? valor("PRECO_CUSTO") : 0.0;
}

void Tfrmcad_materia_prima::saiuPrecoCusto()
{
    if (!query1->isActive())
        return;
    if (valor("PRECO_CUSTO") != custoAoEntrar_) {
        editarSeNavegando();
        query1->field(QStringLiteral("DATA_ALTERACAO_PRECO_CUSTO")).setValue(HojeEstacao());
        custoAoEntrar_ = valor("PRECO_CUSTO");
    }
    mostrarCalculados();
}

std::optional<ItemLidoMateria> LerItemMateria(db::Transaction& tr, int codigo)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO, UNIDADE_COMPRA, TIPO_MATERIA_PRIMA, INATIVO FROM PRODUTO "
                                   "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return ItemLidoMateria{q.field(0).asString().trimmed(), q.field(1).asString(), q.field(2).asString(),
                           q.field(3).asString()};
}

QString MensagemItemInativoMateria(const QString& descricao)
{
    return QStringLiteral("O Item  ") + descricao + QStringLiteral("  está inativo.");
}

namespace {

int codigoDoCampoMateria(const QString& texto)
{
    bool ok = false;
    const int codigo = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
    return ok ? codigo : 0;
}

} // namespace

void Tfrmcad_materia_prima::saiuMaterialPrimario()
{
    if (!query1->isActive())
        return;
    const db::Field f = query1->field(QStringLiteral("MATERIAL_PRIMARIO"));
    if (f.isNull()) {
        lerItemVinculado("MATERIAL_PRIMARIO", edtdescricao_material_primario, edtunidade_material_primario);
        return;
    }
    const std::optional<ItemLidoMateria> item = LerItemMateria(*trquery1, f.asInt());
    if (!item || item->tipoMateriaPrima != QLatin1String("2") || item->inativo != QLatin1String("1")) {
        if (item && item->tipoMateriaPrima == QLatin1String("1"))
            MensagemAtencao(QStringLiteral("O Item  ") + item->descricao + QStringLiteral("\r") +
                            QStringLiteral("está configurado somente como Produto.") + QStringLiteral("\r") +
                            QStringLiteral("Para utilizá-lo no Material Primário, configure-o para Material."));
        else if (item)
            MensagemAtencao(MensagemItemInativoMateria(item->descricao));
        editarSeNavegando();
        query1->field(QStringLiteral("MATERIAL_PRIMARIO")).setNull();
    }
    lerItemVinculado("MATERIAL_PRIMARIO", edtdescricao_material_primario, edtunidade_material_primario);
}

void Tfrmcad_materia_prima::pesquisarMaterialPrimario()
{
    const RespostaPesquisa r = PesquisarMateriaPrima(windowTitle(), true);
    if (!r.escolheu())
        return;
    // The code chosen meets the field's own rule, as one typed there does.
    editarSeNavegando();
    query1->field(QStringLiteral("MATERIAL_PRIMARIO")).setValue(r.codigo);
    saiuMaterialPrimario();
}

void Tfrmcad_materia_prima::saiuPatrimonioPrincipal()
{
    if (!query1->isActive())
        return;
    const db::Field f = query1->field(QStringLiteral("PATRIMONIO_PRINCIPAL"));
    if (!f.isNull()) {
        const std::optional<ItemLidoMateria> item = LerItemMateria(*trquery1, f.asInt());
        if (!item || item->inativo != QLatin1String("1")) {
            if (item)
                MensagemAtencao(MensagemItemInativoMateria(item->descricao));
            editarSeNavegando();
            query1->field(QStringLiteral("PATRIMONIO_PRINCIPAL")).setNull();
        }
    }
    lerItemVinculado("PATRIMONIO_PRINCIPAL", edtdescricao_patrimonio_principal, nullptr);
}

void Tfrmcad_materia_prima::pesquisarPatrimonioPrincipal()
{
    const RespostaPesquisa r = PesquisarMateriaPrima(windowTitle(), false);
    if (!r.escolheu())
        return;
    // The code chosen meets the field's own rule, as one typed there does.
    editarSeNavegando();
    query1->field(QStringLiteral("PATRIMONIO_PRINCIPAL")).setValue(r.codigo);
    saiuPatrimonioPrincipal();
}

// ---- Save and delete ---------------------------------------------------------------------------

bool Tfrmcad_materia_prima::verificarCampos()
{
    if (importandoXml_)
        return true;
    dsquery->storeAll();
    MateriaPrimaEmGravacao m;
    m.descricao = texto("DESCRICAO");
    m.estrutura = texto("ESTRUTURA");
    m.unidadeCompra = texto("UNIDADE_COMPRA");
    m.unidade = texto("UNIDADE");
    m.classificacaoFiscal = texto("CLASSIFICACAO_FISCAL");
    const auto codigo = [this](const char* coluna) { return query1->field(QString::fromLatin1(coluna)).value(); };
    m.grupo = codigo("GRUPO_MATERIAL");
    m.subgrupo = codigo("SUBGRUPO_MATERIAL");
    m.familia = codigo("FAMILIA_MATERIAL");
    m.subfamilia = codigo("SUBFAMILIA_MATERIAL");
    m.tipoItem = codigo("TIPO_ITEM_PRODUTO");
    m.tipoPatrimonio = texto("TIPO_PATRIMONIO");
    m.planoContasPatrimonio = ExtrairAlfanumericos(texto("PLANO_CONTAS_PATRIMONIO")).isEmpty()
                                  ? QString()
                                  : texto("PLANO_CONTAS_PATRIMONIO");
    m.funcaoPatrimonio = texto("FUNCAO_PATRIMONIO");
    m.patrimonioPrincipal = codigo("PATRIMONIO_PRINCIPAL");
    m.centroCusto = codigo("CENTRO_CUSTO_PATRIMONIO");
    m.totalParcelas = valor("TOTAL_PARCELAS_PATRIMONIO");

    trquery1->ensureActive();
    std::optional<RegistroTipado> estrutura;
    if (!ExtrairAlfanumericos(m.estrutura).isEmpty()) {
        db::Query q(*trquery1, QStringLiteral("SELECT CADASTRO, TIPO FROM ESTRUTURA_MATERIA_PRIMA "
                                              "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setString(QStringLiteral("CADASTRO"), m.estrutura);
        q.open();
        if (!q.isEmpty())
            estrutura = RegistroTipado{q.field(0).asString(), descricaoEstrutura(m.estrutura), q.field(1).asString()};
    }
    std::optional<RegistroTipado> plano;
    const QString contas = texto("PLANO_CONTAS");
    if (!ExtrairAlfanumericos(contas).isEmpty()) {
        db::Query q(*trquery1, QStringLiteral("SELECT CADASTRO, DESCRICAO, TIPO FROM PLANO_CONTAS "
                                              "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setString(QStringLiteral("CADASTRO"), contas);
        q.open();
        if (!q.isEmpty())
            plano = RegistroTipado{q.field(0).asString(), q.field(1).asString().trimmed(), q.field(2).asString()};
    }
    const ChavesGravacaoMateriaPrima chaves{ParametroAtivo(QStringLiteral("USA_GRUPO_FAMILIA_MATERIAL")),
                                            ParametroAtivo(QStringLiteral("GERA_SPED_FISCAL")),
                                            ParametroAtivo(QStringLiteral("GRAVA_ESPELHO_XML_COMPRA"))};
    const std::optional<RecusaGravacaoMateriaPrima> recusa = VerificarGravacaoMateriaPrima(m, chaves, estrutura, plano);
    if (!recusa)
        return true;
    const QHash<CampoMateriaPrima, QWidget*> controles{
        {CampoMateriaPrima::Descricao, edtdescricao},
        {CampoMateriaPrima::Grupo, edtgrupo_material->codeEdit()},
        {CampoMateriaPrima::Subgrupo, edtsubgrupo_material->codeEdit()},
        {CampoMateriaPrima::Familia, edtfamilia_material->codeEdit()},
        {CampoMateriaPrima::Subfamilia, edtsubfamilia_material->codeEdit()},
        {CampoMateriaPrima::Estrutura, edtestrutura->codeEdit()},
        {CampoMateriaPrima::PlanoContas, edtplano_contas->codeEdit()},
        {CampoMateriaPrima::UnidadeCompra, edtunidade_compra->codeEdit()},
        {CampoMateriaPrima::Unidade, edtunidade->codeEdit()},
        {CampoMateriaPrima::ClassificacaoFiscal, fiscais.edtclassificacao_fiscal->codeEdit()},
        {CampoMateriaPrima::TipoItem, edttipo_item_produto->codeEdit()},
        {CampoMateriaPrima::TipoPatrimonio, cbtipo_patrimonio},
        {CampoMateriaPrima::PatrimonioPrincipal, edtpatrimonio_principal},
        {CampoMateriaPrima::PlanoContasPatrimonio, edtplano_contas_patrimonio->codeEdit()},
        {CampoMateriaPrima::TotalParcelas, edttotal_parcelas_patrimonio},
        {CampoMateriaPrima::CentroCusto, edtcentro_custo_patrimonio->codeEdit()},
        {CampoMateriaPrima::FuncaoPatrimonio, edtfuncao_patrimonio},
    };
    MensagemAtencao(recusa->mensagem);
    FocarNaPagina(controles.value(recusa->campo));
    return false;
}

void Tfrmcad_materia_prima::cancelarGrades()
{
    for (GradeDetalhe* g : {dbcodigo_barra, dbgrade_fornecedor, dbunidade_compra})
        if (g)
            g->cancelar();
}

void Tfrmcad_materia_prima::antesGravar()
{
    cancelarGrades();
    if (!query1->isEditing())
        query1->edit();
    if (ParametroAtivo(QStringLiteral("GERA_SPED_FISCAL")))
        query1->field(QStringLiteral("ACERTO_CADASTRO_SPED_FISCAL")).setValue(QStringLiteral("2"));
    // The day of the last cost change is kept from the first change on.
    if (query1->state() == db::DatasetState::Insert)
        query1->field(QStringLiteral("DATA_ALTERACAO_PRECO_CUSTO")).setNull();
}

QString Tfrmcad_materia_prima::observacaoLog() const
{
    return ObservacaoLogMateriaPrima(valor("PRECO_CUSTO"), valor("COMPRA_CUSTO_MEDIO"), valor("SALDO"));
}

void Tfrmcad_materia_prima::aposGravar(const QVariant& codigo)
{
    CodigoItemSelecionado = codigo.toString();
    mostrarSaldo();
    const bool peloUsuario = origemGravacao() == ui::Trigger::Button || origemGravacao() == ui::Trigger::Key;
    // Every save of the material reaches the other companies, also the one
    // on the way into a detail grid: no material is left missing there.
    if (ParametroAtivo(QStringLiteral("DUPLICA_CADASTRO_PRODUTO"))) {
        // The material is stored here whatever becomes of the copy: a copy
        // refused in one company leaves none pending in the others, is told as
        // such, and saving again makes it.
        ResultadoCopiaIrmas copia;
        const std::optional<QString> recusa = RecusaDe([&] {
            PontoSalvamento passo(*trquery1, "COPIA_MATERIAL_IRMAS");
            copia = CopiarItemParaIrmas(*trquery1, codigo.toInt(), TipoItemCopia::Material);
            passo.concluir();
            trquery1->commitRetaining();
        });
        if (recusa) {
            MensagemAtencao(MensagemCopiaEmpresasNaoFeita(QStringLiteral("Material"), *recusa));
        } else {
            if (!copia.puladas.isEmpty())
                MensagemAtencao(MensagemEmpresasPuladas(codigo.toInt(), copia.puladas));
            if (!copia.semDireito.isEmpty())
                MensagemAtencao(MensagemEmpresasSemDireito(codigo.toInt(), copia.semDireito));
        }
    }
    // Opened by the XML matching: the save by the user closes the screen with its answer.
    if (peloUsuario && (CadastroNovoXml || CadastroEdicaoXml))
        accept();
}

bool Tfrmcad_materia_prima::gravarParaDetalhe()
{
    dsquery->storeAll();
    // The reload that follows keeps the grid being entered on display.
    const QScopedValueRollback<bool> gravando(gravandoParaGrade_, true);
    return GravarAntesDaGrade(*this);
}

bool Tfrmcad_materia_prima::podeExcluir()
{
    return ItemPodeSerExcluido(*this);
}

void Tfrmcad_materia_prima::excluirDetalhes(db::Transaction& tr)
{
    cancelarGrades();
    const int codigo = query1->field(QStringLiteral("CADASTRO")).asInt();
    // The copies in the sister companies go in the same step, where unused.
    if (ParametroAtivo(QStringLiteral("DUPLICA_CADASTRO_PRODUTO"))) {
        const ResultadoRemocaoIrmas r = RemoverCopiasItem(tr, codigo, TipoItemCopia::Material);
        if (!r.semDireito.isEmpty())
            MensagemAtencao(MensagemEmpresasSemDireito(codigo, r.semDireito));
    }
    ExcluirDetalhesItem(tr, codigo);
}

void Tfrmcad_materia_prima::duplicar()
{
    if (!query1->isActive() || query1->state() == db::DatasetState::Insert)
        return;
    if (!Confirmar(QStringLiteral("Deseja realmente Duplicar este cadastro de Material?")))
        return;
    const int codigo = query1->field(QStringLiteral("CADASTRO")).asInt();
    // The copy is made from what is stored, and the screen then starts
    // over: what was typed is stored, dropped or kept as the user answers.
    if (!deixarLinha())
        return;
    const int novo = ProximoCodigoCadastro();
    // The copy is a new material: no purchase history, no standard cost, no stock.
    static const QStringList vazias{
        QStringLiteral("COMPRA_CONHECIMENTO_FRETE"), QStringLiteral("COMPRA_CUSTO_MEDIO"), QStringLiteral("COMPRA_DATA"),
        QStringLiteral("COMPRA_DESCONTO"), QStringLiteral("COMPRA_DESCONTO_TOTAL"), QStringLiteral("COMPRA_ENTRADA"),
        QStringLiteral("COMPRA_FORNECEDOR"), QStringLiteral("COMPRA_FRETE"), QStringLiteral("COMPRA_NOTA"),
        QStringLiteral("COMPRA_OUTRAS_DESPESAS"), QStringLiteral("COMPRA_PRECO"), QStringLiteral("COMPRA_QUANTIDADE"),
        QStringLiteral("COMPRA_SEQ"), QStringLiteral("COMPRA_SERIE"), QStringLiteral("COMPRA_TIPO_ENTRADA"),
        QStringLiteral("COMPRA_TOTAL"), QStringLiteral("COMPRA_ULTIMO_CUSTO"), QStringLiteral("COMPRA_VALOR"),
        QStringLiteral("COMPRA_VALOR_ICMS"), QStringLiteral("COMPRA_VALOR_IPI"), QStringLiteral("COMPRA_VALOR_PIS_COFINS"),
        QStringLiteral("COMPRA_VALOR_SUBSTITUICAO"), QStringLiteral("PRECO_CUSTO")};
    trquery1->ensureActive();
    DuplicarItem(*trquery1, codigo, novo, vazias, {{QStringLiteral("SALDO"), 0.0}});
    trquery1->commitRetaining();
    limpar();
}

void Tfrmcad_materia_prima::screenClosing()
{
    cancelarGrades();
    TfrmCadastroBase::screenClosing();
}

// ---- XML import, packaging, history -------------------------------------------------------------

bool Tfrmcad_materia_prima::importarXml()
{
    const ValoresXmlMaterial xml = MaterialXml;
    // The XML's values go into columns of fixed sizes: a longer one is refused, named.
    const std::pair<QString, std::pair<const char*, int>> tamanhos[] = {
        {xml.ProdutoXml, {"Código do Produto", 20}},     {xml.DescricaoXml, {"Descrição", 120}},
        {xml.UnidadeConsumoXml, {"Unidade", 3}},         {xml.NcmXml, {"NCM", 25}},
        {xml.TributoIcmsXml, {"Tributo ICMS", 8}},       {xml.CodigoBarraXml, {"Código de Barra", 18}},
    };
    for (const auto& [valorXml, campo] : tamanhos)
        if (valorXml.trimmed().size() > campo.second) {
            MensagemAtencao(QString::fromUtf8(campo.first) + QStringLiteral(" \"") + valorXml.trimmed() +
                            QStringLiteral("\" do XML tem mais de ") + QString::number(campo.second) +
                            QStringLiteral(" caracteres. Verifique..."));
            return false;
        }
    const bool espelho = ParametroAtivo(QStringLiteral("GRAVA_ESPELHO_XML_COMPRA"));
    if (!query1->isEditing())
        query1->edit();
    if (!espelho && !Confirmar(QStringLiteral("Importar todos os dados do material da nota fiscal ao cadastro selecionado?")))
        return false;
    trquery1->ensureActive();
    const auto executar = [this](const QString& sql, const QVariantMap& valores) {
        db::Query q(*trquery1, sql);
        for (auto i = valores.begin(); i != valores.end(); ++i)
            q.setValue(i.key(), i.value());
        q.execute();
    };
    query1->field(QStringLiteral("REFERENCIA")).setValue(xml.ProdutoXml.trimmed());
    if (!xml.DescricaoXml.trimmed().isEmpty())
        query1->field(QStringLiteral("DESCRICAO")).setValue(xml.DescricaoXml.trimmed());
    const QString ncm = xml.NcmXml.trimmed();
    if (!ncm.isEmpty()) {
        if (!BuscarCadastroTexto(*trquery1, cadastros::classificacaoFiscal(), ncm))
            executar(QStringLiteral("INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, DESCRICAO, INATIVO) "
                                    "VALUES (:CADASTRO, :CADASTRO, '1')"),
                     {{QStringLiteral("CADASTRO"), ncm}});
        query1->field(QStringLiteral("CLASSIFICACAO_FISCAL")).setValue(ncm);
    }
    const QString unidade = xml.UnidadeConsumoXml.trimmed().toUpper();
    if (!unidade.isEmpty()) {
        if (!lerReferencia(CampoReferencia{cadastros::unidadeMedida()}, unidade))
            executar(QStringLiteral("INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO, INATIVO) "
                                    "VALUES (:EMPRESA, :CADASTRO, :CADASTRO, '1')"),
                     {{QStringLiteral("EMPRESA"), EmpresaAtual}, {QStringLiteral("CADASTRO"), unidade}});
        query1->field(QStringLiteral("UNIDADE_COMPRA")).setValue(unidade);
        query1->field(QStringLiteral("UNIDADE")).setValue(unidade);
    }
    if (xml.AliquotaIcmsXml > 0)
        query1->field(QStringLiteral("ICMS")).setValue(xml.AliquotaIcmsXml);
    if (!xml.TributoIcmsXml.trimmed().isEmpty())
        query1->field(QStringLiteral("TRIBUTO")).setValue(xml.TributoIcmsXml.trimmed());

    // Stored as a save by the program is, without the save's checks.
    importandoXml_ = true;
    const int antes = query1->state() == db::DatasetState::Insert ? -1 : query1->field(QStringLiteral("CADASTRO")).asInt();
    gravar(ui::Trigger::Program);
    importandoXml_ = false;
    if (query1->isEditing() && query1->state() == db::DatasetState::Insert)
        return false;
    const int codigo = query1->field(QStringLiteral("CADASTRO")).asInt();
    if (antes >= 0 && codigo != antes)
        return false;
    const QString gtin = xml.CodigoBarraXml.trimmed();
    if (!gtin.isEmpty() && gtin != QLatin1String("SEM GTIN")) {
        trquery1->ensureActive();
        // Looked for under the company's bar-code lock, held until the row is
        // stored: another station may be storing the code on another item.
        TravarCodigoBarra(*trquery1, EmpresaAtual);
        db::Query q(*trquery1, QStringLiteral("SELECT FIRST 1 1 FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :EMPRESA "
                                              "AND PRODUTO = :PRODUTO AND CODIGO_BARRA = :CODIGO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("PRODUTO"), codigo);
        q.setString(QStringLiteral("CODIGO"), gtin);
        q.open();
        if (q.isEmpty() &&
            !CodigoBarraItemDigitado(*trquery1, gtin, codigo, QVariant(), QStringLiteral("Material")).isNull()) {
            executar(QStringLiteral("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, SALDO) "
                                    "VALUES (:EMPRESA, :PRODUTO, :SEQ, :CODIGO, 0)"),
                     {{QStringLiteral("EMPRESA"), EmpresaAtual},
                      {QStringLiteral("PRODUTO"), codigo},
                      {QStringLiteral("SEQ"), ProximaSequenciaItem(*trquery1, QStringLiteral("PRODUTO_CODIGO_BARRA"), codigo)},
                      {QStringLiteral("CODIGO"), gtin}});
        }
        trquery1->commitRetaining();
    }
    CodigoItemSelecionado = QString::number(codigo);
    MaterialXml.ProdutoXml = CodigoItemSelecionado;
    // Stored now: the next save updates this row.
    carregar(codigo);
    return true;
}

void Tfrmcad_materia_prima::embalagem()
{
    if (!gravarParaDetalhe())
        return;
    const int codigo = query1->field(QStringLiteral("CADASTRO")).asInt();
    AbrirEmbalagemItem(*this, codigo);
    // The cubage the packagings left, read back as stored.
    carregar(codigo);
    ModoCadastro = 0;
}

void Tfrmcad_materia_prima::historico()
{
    HistoricoRegistroItem(*this, cktipo_produto);
}
