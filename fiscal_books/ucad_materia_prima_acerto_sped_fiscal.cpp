#include "fiscal_books/ucad_materia_prima_acerto_sped_fiscal.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "materials/regras_materia_prima.h"
#include "materials/ucad_materia_prima.h"
#include "materials/ucons_materia_prima.h"
#include "platform/db/query.h"
#include "products/campos_item.h"
#include "products/tela_item.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTabBar>

namespace {

DeclaracaoCadastro declaracaoAcertoMateria()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("PRODUTO");
    d.rotuloDescricao = QStringLiteral("Descrição do Material");
    d.exigenciaDescricao = QStringLiteral("Descrição do Material");
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("UNIDADE_COMPRA"), QStringLiteral("UNIDADE"),
                QStringLiteral("ESTRUTURA"), QStringLiteral("CLASSIFICACAO_FISCAL"), QStringLiteral("TIPO_ITEM_PRODUTO"),
                QStringLiteral("GENERO_ITEM_PRODUTO"), QStringLiteral("LISTA_SERVICO"), QStringLiteral("IPI"),
                QStringLiteral("INATIVO"), QStringLiteral("ACERTO_CADASTRO_SPED_FISCAL"),
                QStringLiteral("TIPO_PATRIMONIO"), QStringLiteral("PATRIMONIO_PRINCIPAL"),
                QStringLiteral("PLANO_CONTAS_PATRIMONIO"), QStringLiteral("TOTAL_PARCELAS_PATRIMONIO"),
                QStringLiteral("CENTRO_CUSTO_PATRIMONIO"), QStringLiteral("FUNCAO_PATRIMONIO"),
                QStringLiteral("VIDA_UTIL_PATRIMONIO"), QStringLiteral("SALDO")};
    // The balance is written as typed; a posting made meanwhile by another
    // station makes the save reload the row instead.
    d.camposLeitura = {QStringLiteral("TIPO_MATERIA_PRIMA")};
    d.somenteAlteracao = true;
    d.abreComConsulta = false;
    d.commitRetaining = true;
    d.classeConsulta = QStringLiteral("Tfrmcons_materia_prima_acerto_sped_fiscal");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
    d.condicaoPassos = QStringLiteral("TIPO_MATERIA_PRIMA = '2' AND ACERTO_CADASTRO_SPED_FISCAL = '1'");
    return d;
}

} // namespace

Tfrmcad_materia_prima_acerto_sped_fiscal::Tfrmcad_materia_prima_acerto_sped_fiscal(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_materia_prima_acerto_sped_fiscal"),
                       QStringLiteral("Acerto do Cadastro dos Materiais (SPED FISCAL)"), declaracaoAcertoMateria(), parent)
{
    edtdescricao->setMaximumLength(120);
    edtunidade_compra = AdicionarUnidadeItem(*this, QStringLiteral("UNIDADE_COMPRA"), QStringLiteral("Compra"),
                                             QStringLiteral("Material"), QStringLiteral("Unidade de Compra"));
    edtunidade = AdicionarUnidadeItem(*this, QStringLiteral("UNIDADE"), QStringLiteral("Consumo"),
                                      QStringLiteral("Material"), QStringLiteral("Unidade de Consumo"));
    CampoReferencia estrutura;
    estrutura.cadastro = cadastros::estruturaMateriaPrima();
    estrutura.coluna = QStringLiteral("ESTRUTURA");
    estrutura.rotulo = QStringLiteral("Estrutura");
    estrutura.modoPesquisa = QStringLiteral("s");
    estrutura.textoPesquisaDescricao = false;
    estrutura.tamanhoResposta = 15;
    edtestrutura = adicionarReferencia(estrutura);
    edtestrutura->codeEdit()->setEditMask(QStringLiteral("##.##.##.###;1;_"));
    edtestrutura->codeEdit()->setMaximumWidth(110);
    CampoReferencia ncm;
    ncm.cadastro = cadastros::classificacaoFiscal();
    ncm.coluna = QStringLiteral("CLASSIFICACAO_FISCAL");
    ncm.rotulo = QStringLiteral("Classificação");
    edtclassificacao_fiscal = adicionarReferencia(ncm);
    edtipi = adicionarTexto(QStringLiteral("%  I.P.I."), QStringLiteral("IPI"), ui::CharCase::Normal);
    edtipi->setMaximumWidth(110);
    edtestoque = adicionarTexto(QStringLiteral("Estoque"), QStringLiteral("SALDO"), ui::CharCase::Normal);
    edtestoque->setDisplayFormat(QStringLiteral(",0.000"));
    edtestoque->setMaximumWidth(130);

    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    pc->tabBar()->setFocusPolicy(Qt::NoFocus);
    formulario()->addRow(pc);
    tsgeral = PaginaItem(pc, QStringLiteral("tsgeral"), QStringLiteral(" Informações Gerais "));
    adicionarEm(ColunasPaginaItem(tsgeral, 1).first());
    const CamposSpedItem sped = AdicionarCamposSpedItem(*this);
    edttipo_item_produto = sped.edttipo_item_produto;
    edtgenero_item_produto = sped.edtgenero_item_produto;
    edtlista_servico = sped.edtlista_servico;

    tspatrimonio = PaginaItem(pc, QStringLiteral("tspatrimonio"),
                              QStringLiteral(" Informações do Bem ou Componentes do Ativo Imobilizado"));
    QFormLayout* bem = ColunasPaginaItem(tspatrimonio, 1).first();
    adicionarEm(bem);
    cbtipo_patrimonio = new ui::DataComboBox(tspatrimonio);
    cbtipo_patrimonio->setObjectName(QStringLiteral("cbtipo_patrimonio"));
    cbtipo_patrimonio->setTextItems({QString(), QStringLiteral("1 = Bem"), QStringLiteral("2 = Componente")});
    cbtipo_patrimonio->bind(dsquery, QStringLiteral("TIPO_PATRIMONIO"));
    adicionarCampo(QStringLiteral("Tipo de Mercadoria"), cbtipo_patrimonio);
    edtpatrimonio_principal = adicionarTexto(QStringLiteral("Bem Principal"), QStringLiteral("PATRIMONIO_PRINCIPAL"),
                                             ui::CharCase::Normal);
    edtpatrimonio_principal->setObjectName(QStringLiteral("edtpatrimonio_principal"));
    edtpatrimonio_principal->setMaximumWidth(80);
    edtdescricao_patrimonio_principal = new QLineEdit(tspatrimonio);
    edtdescricao_patrimonio_principal->setObjectName(QStringLiteral("edtdescricao_patrimonio_principal"));
    edtdescricao_patrimonio_principal->setEnabled(false);
    bem->addRow(QString(), edtdescricao_patrimonio_principal);
    edtpatrimonio_principal->installEventFilter(this);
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
    edtvida_util_patrimonio = adicionarTexto(QStringLiteral("Vida Útil (Meses)"), QStringLiteral("VIDA_UTIL_PATRIMONIO"),
                                             ui::CharCase::Normal);
    edtvida_util_patrimonio->setMaximumWidth(80);
    adicionarEm(nullptr);

    cbinativo = adicionarMarcador(QStringLiteral("Inativo"), QStringLiteral("INATIVO"));
    for (QWidget* w : {static_cast<QWidget*>(edtdescricao), static_cast<QWidget*>(edtunidade_compra),
                       static_cast<QWidget*>(edtunidade), static_cast<QWidget*>(edtestrutura),
                       static_cast<QWidget*>(edtclassificacao_fiscal)})
        marcarObrigatorio(w);

    // Enter in the service list of a fixed asset goes on to the asset's data.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier,
                          [this] {
                              if (query1->isActive() && !query1->field(QStringLiteral("TIPO_ITEM_PRODUTO")).isNull() &&
                                  query1->field(QStringLiteral("TIPO_ITEM_PRODUTO")).asInt() == 8)
                                  FocarNaPagina(cbtipo_patrimonio);
                              else
                                  this->keys().moveFocus(true);
                          },
                          false, edtlista_servico->codeEdit()});
    montar();
}

void Tfrmcad_materia_prima_acerto_sped_fiscal::screenShown()
{
    TfrmCadastroBase::screenShown();
    // The history of the material register receives the corrections.
    TelaAtual = CodigoTelaSistema(QStringLiteral("frmcad_materia_prima"));
}

void Tfrmcad_materia_prima_acerto_sped_fiscal::registroCarregado()
{
    pc->setCurrentWidget(tsgeral);
    mostrarPatrimonioPrincipal();
}

bool Tfrmcad_materia_prima_acerto_sped_fiscal::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtpatrimonio_principal && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F4) {
        pesquisarPatrimonioPrincipal();
        return true;
    }
    return TfrmCadastroBase::eventFilter(objeto, evento);
}

void Tfrmcad_materia_prima_acerto_sped_fiscal::mostrarPatrimonioPrincipal()
{
    QString descricao;
    const db::Field f = query1->field(QStringLiteral("PATRIMONIO_PRINCIPAL"));
    if (query1->isActive() && !f.isNull())
        if (const std::optional<ItemLidoMateria> item = LerItemMateria(*trquery1, f.asInt()))
            descricao = item->descricao;
    edtdescricao_patrimonio_principal->setText(descricao);
}

void Tfrmcad_materia_prima_acerto_sped_fiscal::saiuPatrimonioPrincipal()
{
    if (!query1->isActive())
        return;
    const db::Field f = query1->field(QStringLiteral("PATRIMONIO_PRINCIPAL"));
    if (!f.isNull()) {
        const std::optional<ItemLidoMateria> item = LerItemMateria(*trquery1, f.asInt());
        // Only an active item is a main asset; an unknown code is emptied silently.
        if (!item || item->inativo != QLatin1String("1")) {
            if (item)
                MensagemAtencao(MensagemItemInativoMateria(item->descricao));
            if (!query1->isEditing())
                query1->edit();
            query1->field(QStringLiteral("PATRIMONIO_PRINCIPAL")).setNull();
        }
    }
    mostrarPatrimonioPrincipal();
}

void Tfrmcad_materia_prima_acerto_sped_fiscal::pesquisarPatrimonioPrincipal()
{
    if (!query1->isActive())
        return;
    const RespostaPesquisa r = PesquisarMateriaPrima(windowTitle(), false);
    if (!r.escolheu())
        return;
    // The code chosen meets the field's own rule, as one typed there does.
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("PATRIMONIO_PRINCIPAL")).setValue(r.codigo);
    saiuPatrimonioPrincipal();
}

bool Tfrmcad_materia_prima_acerto_sped_fiscal::verificarCampos()
{
    dsquery->storeAll();
    const auto texto = [this](const char* c) { return query1->field(QString::fromLatin1(c)).asString().trimmed(); };
    const auto valor = [this](const char* c) { return query1->field(QString::fromLatin1(c)).value(); };
    if (texto("TIPO_MATERIA_PRIMA") != QLatin1String("2")) {
        MensagemAtencao(QStringLiteral("O Item  ") + texto("DESCRICAO") +
                        QStringLiteral("\restá configurado somente como Produto. Para utilizá-lo, configure-o para Material."));
        focar(edtCadastro);
        return false;
    }
    const struct {
        const char* coluna;
        const char* rotulo;
        QWidget* campo;
    } exigidos[] = {{"DESCRICAO", "Descrição do Material", edtdescricao},
                    {"UNIDADE_COMPRA", "Unidade de Compra", edtunidade_compra},
                    {"UNIDADE", "Unidade de Consumo", edtunidade}};
    for (const auto& e : exigidos)
        if (CampoTextoObrigatorio(texto(e.coluna), QString::fromUtf8(e.rotulo))) {
            focar(e.campo);
            return false;
        }
    std::optional<RegistroTipado> estrutura;
    const QString codigoEstrutura = texto("ESTRUTURA");
    if (!ExtrairAlfanumericos(codigoEstrutura).isEmpty()) {
        trquery1->ensureActive();
        db::Query q(*trquery1, QStringLiteral("SELECT CADASTRO, DESCRICAO, TIPO FROM ESTRUTURA_MATERIA_PRIMA "
                                              "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setString(QStringLiteral("CADASTRO"), codigoEstrutura);
        q.open();
        if (!q.isEmpty())
            estrutura = RegistroTipado{q.field(0).asString().trimmed(), q.field(1).asString().trimmed(),
                                       q.field(2).asString().trimmed()};
    }
    if (const auto recusa = VerificarEstruturaMateriaPrima(estrutura)) {
        MensagemAtencao(recusa->mensagem);
        focar(edtestrutura);
        return false;
    }
    if (CampoTextoObrigatorio(texto("CLASSIFICACAO_FISCAL"), QStringLiteral("Classificação Fiscal"))) {
        focar(edtclassificacao_fiscal);
        return false;
    }
    if (CampoTextoObrigatorio(texto("TIPO_ITEM_PRODUTO"), QStringLiteral("Tipo do Item do Material"))) {
        FocarNaPagina(edttipo_item_produto->codeEdit());
        return false;
    }
    MateriaPrimaEmGravacao m;
    m.tipoItem = valor("TIPO_ITEM_PRODUTO");
    m.tipoPatrimonio = texto("TIPO_PATRIMONIO");
    m.patrimonioPrincipal = valor("PATRIMONIO_PRINCIPAL");
    m.planoContasPatrimonio =
        ExtrairAlfanumericos(texto("PLANO_CONTAS_PATRIMONIO")).isEmpty() ? QString() : texto("PLANO_CONTAS_PATRIMONIO");
    m.totalParcelas = query1->field(QStringLiteral("TOTAL_PARCELAS_PATRIMONIO")).asDouble();
    m.centroCusto = valor("CENTRO_CUSTO_PATRIMONIO");
    m.funcaoPatrimonio = texto("FUNCAO_PATRIMONIO");
    const std::optional<RecusaGravacaoMateriaPrima> recusa = VerificarPatrimonioMateriaPrima(m);
    if (!recusa)
        return true;
    const QHash<CampoMateriaPrima, QWidget*> controles{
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

void Tfrmcad_materia_prima_acerto_sped_fiscal::antesGravar()
{
    query1->field(QStringLiteral("ACERTO_CADASTRO_SPED_FISCAL")).setValue(QStringLiteral("2"));
}

namespace {

DeclaracaoConsulta declaracaoConsultaAcertoMateria()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta dos Materiais (Acerto do Sped Fiscal)");
    d.tabela = QStringLiteral("PRODUTO");
    d.apelido = QStringLiteral("P");
    d.juncoes = QStringLiteral(" LEFT JOIN FORNECEDOR F ON (F.EMPRESA = P.EMPRESA AND F.CADASTRO = P.COMPRA_FORNECEDOR)");
    d.colunasJuncao = {{QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("F.NOME")}};
    const auto numero = [](const char* campo, const char* titulo, int largura) {
        return ColunaConsulta{QString::fromLatin1(campo), QString::fromUtf8(titulo), largura,
                              Qt::AlignRight | Qt::AlignVCenter, QStringLiteral(",0.000")};
    };
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 60, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Material"), 380},
                 {QStringLiteral("UNIDADE"), QStringLiteral("UN"), 35},
                 numero("COMPRA_ULTIMO_CUSTO", "Último Custo", 90),
                 numero("PRECO_CUSTO", "Custo", 90),
                 numero("SALDO", "Estoque", 90),
                 {QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("Nome do Fornecedor"), 250}};
    OrdemConsulta porDescricao{QStringLiteral("DESCRICAO"), QStringLiteral("Consultar pela Descrição ( F2 )"),
                               Qt::Key_F2};
    porDescricao.rotulo = QStringLiteral("Descrição do Material");
    porDescricao.teclaAlterna = true;
    d.ordens = {porDescricao};
    d.temInativo = true;
    d.leFiltro = false;
    d.temNovo = false;
    d.condicoes = [] {
        return CondicoesConsulta{QStringLiteral(" AND P.ACERTO_CADASTRO_SPED_FISCAL = '1' AND P.TIPO_MATERIA_PRIMA = '2'"),
                                 {}};
    };
    return d;
}

} // namespace

Tfrmcons_materia_prima_acerto_sped_fiscal::Tfrmcons_materia_prima_acerto_sped_fiscal(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_materia_prima_acerto_sped_fiscal"), declaracaoConsultaAcertoMateria(),
                       parent)
{
    resize(1060, 500);
}
