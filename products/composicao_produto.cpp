// The composition pages of the product screen: sub-assemblies, materials and
// the totals above them.
#include "products/composicao_produto.h"
#include "products/ucad_produto_subconjunto_formula.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "services/mensagem_programas.h"
#include "frames/protocolo_pesquisa.h"
#include "products/grades_item.h"
#include "products/ucad_produto.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

void editarLinhaComposicao(db::RecordSet& d)
{
    if (d.isEditing())
        return;
    if (d.isEmpty())
        d.append();
    else
        d.edit();
}

void parametrosProdutoComposicao(db::Query& q, int produto)
{
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("PRODUTO"), produto);
}

} // namespace

namespace gradecomposicao {

QVariant NumeroDigitado(db::Field, const db::Typed& digitado)
{
    return digitado.number();
}

int CodigoDigitado(const QString& texto)
{
    bool ok = false;
    const int v = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
    return ok ? v : 0;
}

ui::ColumnSpec Coluna(const char* campo, const char* titulo, int largura, const char* exibe, const char* edita,
                      bool leitura)
{
    ui::ColumnSpec c;
    c.field = QString::fromLatin1(campo);
    c.caption = QString::fromUtf8(titulo);
    c.width = largura;
    c.displayFormat = QString::fromLatin1(exibe);
    c.editFormat = QString::fromLatin1(edita);
    c.readOnly = leitura;
    return c;
}

QString MensagemSomenteProduto(const QString& descricao, const QString& quebra)
{
    return QStringLiteral("O Item  ") + descricao + quebra + QStringLiteral("está configurado somente como Produto.") +
           quebra + QStringLiteral("Para utilizá-lo na Base de Composição, configure-o para Material.");
}

QString MensagemInativo(const QString& descricao)
{
    return QStringLiteral("O Item  ") + descricao + QStringLiteral("  está inativo.");
}

QVariant MaiusculasAz(const QString& texto)
{
    if (texto.trimmed().isEmpty())
        return QVariant();
    QString r = texto;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = c.toUpper();
    return r;
}

} // namespace gradecomposicao

bool CompraMaterialSuperior60Dias(int material, const QDate& compra, const QDate& hoje)
{
    return material > 1 && compra.isValid() && compra.daysTo(hoje) > 60;
}

// ---- Building ---------------------------------------------------------------------------------

ComposicaoProduto::ComposicaoProduto(Tfrmcad_produto& tela) : QObject(&tela), tela_(tela)
{
    montarTotais();
    tssubconjunto = novaPagina(QStringLiteral("tssubconjunto"), QStringLiteral(" SubConjuntos "), 0);
    tsbase_composicao = novaPagina(QStringLiteral("tsbase_composicao"), QStringLiteral(" Base Composição "), 1);
    tsservico_mao_de_obra = novaPagina(QStringLiteral("tsservico_mao_de_obra"), QStringLiteral(" Mão de Obra "), 2);
    tstempo_centro_custo =
        novaPagina(QStringLiteral("tstempo_centro_custo"), QStringLiteral("Tempo por Centro de Custo"), 3);
    tstempo_setor = novaPagina(QStringLiteral("tstempo_setor"), QStringLiteral(" Tempo por Setor "), 4);
    tsprocessos_producao = novaPagina(QStringLiteral("tsprocessos_producao"), QStringLiteral("Processo Produção"), 5);
    montarSubconjuntos();
    montarMateriais();
    montarServicos();
    montarTempoCentroCusto();
    montarTempoSetor();
    montarProcessos();
    tela_.dbbase_composicao = dbbase_composicao;
    for (GradeDetalhe* g : {dbsubconjunto_composicao, dbbase_composicao, dbservico_tercerializado, dbtempo_centro_custo,
                            dbtempo_setor, dbprocessos_producao})
        g->definirTeclas(tela_.keys());
    connect(tela_.pc, &QTabWidget::currentChanged, this, [this] {
        if (tela_.pc->currentWidget() == tela_.tscomposicao)
            entrouAbaComposicao();
    });
}

ComposicaoProduto::~ComposicaoProduto() = default;

GradeDetalhe* ComposicaoProduto::criarGrade(QWidget* pagina, const char* nome, const QString& pergunta)
{
    auto* grade = new GradeDetalhe(*tela_.trquery1, pagina);
    grade->setObjectName(QString::fromLatin1(nome));
    grade->perguntaExclusao = pergunta;
    pagina->layout()->addWidget(grade);
    grade->dados.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("PRODUTO")).setInt(produto());
    };
    // Rows are typed only under a stored product.
    grade->aoEntrar = [this] { return tela_.gravarParaDetalhe(); };
    return grade;
}

QWidget* ComposicaoProduto::novaPagina(const QString& nome, const QString& titulo, int posicao)
{
    auto* pagina = new QWidget(tela_.pccomposicao);
    pagina->setObjectName(nome);
    tela_.pccomposicao->insertTab(posicao, pagina, titulo);
    new QVBoxLayout(pagina);
    return pagina;
}

void ComposicaoProduto::montarTotais()
{
    auto* linha = new QWidget(tela_.tscomposicao);
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    const auto campo = [this, h, linha](const char* nome, const char* rotulo) {
        auto* e = new QLineEdit(linha);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(120);
        auto* r = new QLabel(QString::fromUtf8(rotulo), linha);
        r->setBuddy(e);
        h->addWidget(r);
        h->addWidget(e);
        return e;
    };
    edttotal_subconjunto_composicao = campo("edttotal_subconjunto_composicao", "SubConjuntos");
    edttotal_mao_de_obra = campo("edttotal_mao_de_obra", "Mão de Obra");
    edttotal_composicao = campo("edttotal_composicao", "Total Comp.");
    edtvariacao = campo("edtvariacao", "% Variação");
    h->addStretch();
    if (auto* v = qobject_cast<QVBoxLayout*>(tela_.tscomposicao->layout()))
        v->insertWidget(0, linha);
}

int ComposicaoProduto::produto() const
{
    const auto& q = *tela_.query1;
    if (!q.isActive() || q.state() == db::DatasetState::Insert || q.field(QStringLiteral("CADASTRO")).isNull())
        return 0;
    return q.field(QStringLiteral("CADASTRO")).asInt();
}

QString ComposicaoProduto::pesquisar(const CadastroCodigo& cadastro, const QString& tipo)
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = cadastro.indiceNome;
    pedido.indiceAlternativo = cadastro.indiceAlternativo;
    pedido.filtro.tipo = tipo;
    RestaurarTelaAtiva restaurar{tela_.windowTitle()};
    const QString classe = cadastro.classeConsulta;
    const RespostaPesquisa r = Pesquisar(pedido, [&classe] { AbrirFormulario(classe, nullptr, true); });
    if (cadastro.codigoTexto)
        return r.texto.trimmed();
    return r.escolheu() ? QString::number(r.codigo) : QString();
}

QString ComposicaoProduto::cadastrar(const QString& classe)
{
    RestaurarTelaAtiva restaurar{tela_.windowTitle()};
    AbrirFormulario(classe, nullptr, true);
    return QString();
}

CadastroCodigo CadastroMaterialComposicao()
{
    CadastroCodigo c;
    c.tabela = QStringLiteral("PRODUTO");
    c.colunaCodigo = QStringLiteral("CADASTRO");
    c.colunaNome = QStringLiteral("DESCRICAO");
    c.classeConsulta = QStringLiteral("Tfrmcons_materia_prima");
    c.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
    c.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
    c.classeCadastro = QStringLiteral("Tfrmcad_materia_prima");
    return c;
}

// ---- Sub-assemblies -------------------------------------------------------------------------

void ComposicaoProduto::montarSubconjuntos()
{
    GradeDetalhe* grade = dbsubconjunto_composicao =
        criarGrade(tssubconjunto, "dbsubconjunto_composicao",
                   QStringLiteral("Confirma a exclusão permanente do Item do SubConjunto do Produto ?"));
    auto& d = grade->dados;
    const QString ordem = VersaoCompilacao == QLatin1String("metalurgica_gasmour")
                              ? QStringLiteral(" ORDER BY I.EMPRESA, I.SEQ, I.PRODUTO, P.DESCRICAO")
                              : QStringLiteral(" ORDER BY I.EMPRESA, I.PRODUTO, P.DESCRICAO, P.UNIDADE, I.SEQ");
    d.setSelectSql(QStringLiteral(
                       "SELECT I.EMPRESA, I.PRODUTO, I.SEQ, I.SUBCONJUNTO, I.QUANTIDADE, P.DESCRICAO AS DESCRICAO_PRODUTO, "
                       "P.UNIDADE AS UNIDADE_PRODUTO, P.PRECO_VENDA, P.PRECO_CUSTO AS PRECO_CUSTO_PRODUTO, "
                       "(SELECT SUM(PC.QUANTIDADE * PC.VALOR_MATERIAL) FROM PRODUTO_COMPOSICAO PC "
                       "WHERE PC.EMPRESA = I.EMPRESA AND PC.PRODUTO = I.SUBCONJUNTO) AS PRECO_MATERIAL, "
                       "(SELECT SUM(PC.QUANTIDADE * M.PRECO_CUSTO) FROM PRODUTO_COMPOSICAO PC LEFT JOIN PRODUTO M "
                       "ON M.EMPRESA = PC.EMPRESA AND M.CADASTRO = PC.MATERIA_PRIMA "
                       "WHERE PC.EMPRESA = I.EMPRESA AND PC.PRODUTO = I.SUBCONJUNTO) AS PRECO_CUSTO, "
                       "I.ALTURA, I.LARGURA, I.COMPRIMENTO, CAST('...' AS VARCHAR(3)) AS VAZIO "
                       "FROM PRODUTO_SUBCONJUNTO_COMPOSICAO I LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA "
                       "AND P.CADASTRO = I.SUBCONJUNTO WHERE I.EMPRESA = :EMPRESA AND I.PRODUTO = :PRODUTO") +
                   ordem);
    d.setInsertSql(QStringLiteral("INSERT INTO PRODUTO_SUBCONJUNTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, SUBCONJUNTO, "
                                  "QUANTIDADE) VALUES (:EMPRESA, :PRODUTO, :SEQ, :SUBCONJUNTO, :QUANTIDADE)"));
    d.setModifySql(QStringLiteral("UPDATE PRODUTO_SUBCONJUNTO_COMPOSICAO SET SUBCONJUNTO = :SUBCONJUNTO, "
                                  "QUANTIDADE = :QUANTIDADE WHERE EMPRESA = :OLD_EMPRESA AND PRODUTO = :OLD_PRODUTO "
                                  "AND SEQ = :OLD_SEQ"));
    d.setDeleteSql(QStringLiteral("DELETE FROM PRODUTO_SUBCONJUNTO_COMPOSICAO WHERE EMPRESA = :OLD_EMPRESA "
                                  "AND PRODUTO = :OLD_PRODUTO AND SEQ = :OLD_SEQ"));
    d.addCalculatedField(QStringLiteral("PRECO_CALCULADO"), db::FieldType::Double);
    d.onCalcFields = [this](db::RecordSet& r) {
        const db::Field seq = r.field(QStringLiteral("SEQ"));
        const std::optional<double> preco = seq.isNull() ? std::nullopt : precos_.value(seq.asInt());
        r.field(QStringLiteral("PRECO_CALCULADO")).setValue(preco ? QVariant(*preco) : QVariant());
    };
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("PRODUTO")).setInt(produto());
        r.field(QStringLiteral("QUANTIDADE")).setDouble(1);
    };
    grade->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        return ProximaSequenciaItem(*tela_.trquery1, QStringLiteral("PRODUTO_SUBCONJUNTO_COMPOSICAO"), produto());
    });
    d.setTextSetter(QStringLiteral("SUBCONJUNTO"), [this](db::Field, const QString& t) { return subconjuntoDigitado(t); });
    d.setValueSetter(QStringLiteral("QUANTIDADE"), gradecomposicao::NumeroDigitado);
    grade->linhaIntocada = [](const db::RecordSet& r) { return r.field(QStringLiteral("SUBCONJUNTO")).isNull(); };
    grade->conferirAposPostar = [this](db::RecordSet& r) -> std::optional<QString> {
        const db::Field sub = r.field(QStringLiteral("SUBCONJUNTO"));
        db::Query q(*tela_.trquery1, QStringLiteral("SELECT CADASTRO FROM PRODUTO WHERE EMPRESA = :EMPRESA "
                                                    "AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), sub.asInt());
        q.open();
        if (q.isEmpty())
            return QStringLiteral("Produto do SubConjunto não informado ou não cadastrado. O item foi removido. Verifique...");
        if (calculaPc_) {
            const int seq = r.field(QStringLiteral("SEQ")).asInt();
            const PrecoFormula p = CalcularPrecoSubconjunto(*tela_.trquery1, EmpresaAtual, produto(), seq,
                                                            r.field("QUANTIDADE").asDouble());
            if (!p.falhas.isEmpty()) {
                QList<QPair<QString, FalhaFormula>> falhas;
                for (const FalhaFormula& f : p.falhas)
                    falhas.append({QStringLiteral("SubConjunto %1 - %2").arg(seq).arg(
                                       r.field(QStringLiteral("DESCRICAO_PRODUTO")).asString().trimmed()),
                                   f});
                MensagemAtencao(MensagemFalhasFormula(falhas));
            }
        }
        CalcularTotaisComposicao();
        return std::nullopt;
    };
    grade->aposExcluir = [this](db::RecordSet&) { CalcularTotaisComposicao(); };
    grade->colunaCodigo(
        QStringLiteral("SUBCONJUNTO"),
        [this] {
            CadastroCodigo c = CadastroMaterialComposicao();
            c.classeConsulta = QStringLiteral("Tfrmcons_produto");
            return pesquisar(c, QStringLiteral("Produto"));
        });
    grade->colunaSubida = QStringLiteral("SUBCONJUNTO");
    grade->destinoSubida = tela_.edtcubagem;
    grade->colunaSaida = QStringLiteral("SUBCONJUNTO");
    grade->colunaChave = QStringLiteral("SUBCONJUNTO");
    grade->colunaRetorno(QStringLiteral("QUANTIDADE"), QStringLiteral("SUBCONJUNTO"));
    tela_.keys().addAction({Qt::Key_F, Qt::ControlModifier, [this] { abrirFormulaSubconjunto(); }, false, grade});
}

QVariant ComposicaoProduto::subconjuntoDigitado(const QString& texto)
{
    auto& d = dbsubconjunto_composicao->dados;
    const QVariant anterior = d.field(QStringLiteral("SUBCONJUNTO")).value();
    const auto limpar = [&d] {
        for (const char* c : {"DESCRICAO_PRODUTO", "UNIDADE_PRODUTO"})
            d.field(QString::fromLatin1(c)).setNull();
        for (const char* c : {"PRECO_CUSTO", "PRECO_CUSTO_PRODUTO", "PRECO_VENDA", "PRECO_MATERIAL"})
            d.field(QString::fromLatin1(c)).setValue(0.0);
        return QVariant();
    };
    // A stored row keeps its component when the new one is refused.
    const bool armazenada = d.state() == db::DatasetState::Edit && !anterior.isNull();
    const int codigo = gradecomposicao::CodigoDigitado(texto);
    if (codigo <= 0)
        return limpar();
    db::Transaction& tr = *tela_.trquery1;
    tr.ensureActive();
    db::Query q(tr, QStringLiteral(
                        "SELECT P.DESCRICAO, P.UNIDADE, P.TIPO_PRODUTO, P.INATIVO, P.CLASSIFICACAO_PRODUTO, P.PRECO_CUSTO, "
                        "P.PRECO_VENDA, (SELECT SUM(PC.QUANTIDADE * PC.VALOR_MATERIAL) FROM PRODUTO_COMPOSICAO PC "
                        "WHERE PC.EMPRESA = P.EMPRESA AND PC.PRODUTO = P.CADASTRO) AS TOTAL_MATERIAL, "
                        "(SELECT SUM(PC.QUANTIDADE * M.PRECO_CUSTO) FROM PRODUTO_COMPOSICAO PC LEFT JOIN PRODUTO M "
                        "ON M.EMPRESA = PC.EMPRESA AND M.CADASTRO = PC.MATERIA_PRIMA WHERE PC.EMPRESA = P.EMPRESA "
                        "AND PC.PRODUTO = P.CADASTRO) AS TOTAL_CUSTO FROM PRODUTO P "
                        "WHERE P.EMPRESA = :EMPRESA AND P.CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), codigo);
    q.open();
    if (q.isEmpty())
        return limpar();
    const QString descricao = q.field(QStringLiteral("DESCRICAO")).asString().trimmed();
    if (q.field(QStringLiteral("TIPO_PRODUTO")).asString() != QLatin1String("2")) {
        MensagemAtencao(QStringLiteral("O Item  ") + descricao + QStringLiteral("\restá configurado somente como Material.\r") +
                        QStringLiteral("Para utilizá-lo no SubConjunto, configure-o para Produto."));
        return limpar();
    }
    if (q.field(QStringLiteral("INATIVO")).asString() == QLatin1String("2")) {
        MensagemAtencao(gradecomposicao::MensagemInativo(descricao));
        return limpar();
    }
    if (SubconjuntoFormaCiclo(tr, EmpresaAtual, produto(), codigo)) {
        MensagemAtencao(QStringLiteral("O Produto ") + descricao +
                        QStringLiteral(" não pode ser SubConjunto deste produto: ele contém este produto, ") +
                        QStringLiteral("diretamente ou por seus SubConjuntos. Verifique..."));
        return armazenada ? anterior : limpar();
    }
    if (ParametroAtivo(QStringLiteral("USA_COMPONENTE_SUBCONJUNTO_PROD")) &&
        q.field(QStringLiteral("CLASSIFICACAO_PRODUTO")).asString().trimmed() == QLatin1String("Acabado")) {
        MensagemAtencao(QStringLiteral("O sistema esta configurado para aceitar somente \r") +
                        QStringLiteral("Produto do tipo Componente como subconjunto. Verifique."));
        return armazenada ? anterior : limpar();
    }
    const auto valor = [&q](const char* c) { return q.field(c).asDouble(); };
    d.field(QStringLiteral("DESCRICAO_PRODUTO")).setValue(descricao);
    d.field(QStringLiteral("UNIDADE_PRODUTO")).setValue(q.field(QStringLiteral("UNIDADE")).value());
    d.field(QStringLiteral("PRECO_MATERIAL")).setValue(os::roundHalfAway(valor("TOTAL_MATERIAL"), 3));
    d.field(QStringLiteral("PRECO_CUSTO")).setValue(os::roundHalfAway(valor("TOTAL_CUSTO"), 3));
    d.field(QStringLiteral("PRECO_CUSTO_PRODUTO")).setValue(os::roundHalfAway(valor("PRECO_CUSTO"), 3));
    d.field(QStringLiteral("PRECO_VENDA")).setValue(os::roundHalfAway(valor("PRECO_VENDA"), 2));
    return codigo;
}

void ComposicaoProduto::abrirFormulaSubconjunto()
{
    auto& d = dbsubconjunto_composicao->dados;
    if (!ParametroAtivo(QStringLiteral("USA_MEDIDA_SUBCONJUNTO_PRODUTO")) || !d.isActive() || d.isEmpty() ||
        d.field(QStringLiteral("SEQ")).isNull())
        return;
    if (d.isEditing())
        d.post();
    AbrirFormulaSubconjunto(tela_.windowTitle(), produto(), d.field(QStringLiteral("SEQ")).asInt(),
                            d.field(QStringLiteral("SUBCONJUNTO")).asInt());
    dbsubconjunto_composicao->reabrir([this](db::Query& q) { parametrosProdutoComposicao(q, produto()); });
    calcularSubconjuntos(true);
}

// ---- Materials -----------------------------------------------------------------------------

void ComposicaoProduto::montarMateriais()
{
    GradeDetalhe* grade = dbbase_composicao =
        criarGrade(tsbase_composicao, "dbbase_composicao",
                   QStringLiteral("Confirma a exclusão permanente do Item da Composição Técnica ?"));
    auto& d = grade->dados;
    d.setSelectSql(QStringLiteral(
        "SELECT I.EMPRESA, I.PRODUTO, I.SEQ, I.MATERIA_PRIMA, I.DESCRICAO_MATERIAL, I.QUANTIDADE, I.QUANTIDADE_INFORMADA, "
        "I.VALOR_MATERIAL, I.TOTAL_MATERIAL, I.COR, I.PERCENTUAL_COR, I.FORMULA_CONSUMO, I.CALCULO_FORMULA_CONSUMO, "
        "I.MATERIAL_PADRAO, I.SETOR, M.UNIDADE AS UNIDADE_CONSUMO, C.DESCRICAO AS DESCRICAO_COR, M.PRECO_VENDA, "
        "I.VALOR_MATERIAL AS CUSTO_PADRAO, I.TOTAL_MATERIAL AS TOTAL, F.DESCRICAO AS DESCRICAO_FORMULA_CONSUMO, "
        "M.COMPRA_CUSTO_MEDIO AS CUSTO_MEDIO, I.QUANTIDADE * M.COMPRA_CUSTO_MEDIO AS TOTAL_CUSTO_MEDIO, "
        "M.PRECO_CUSTO, I.QUANTIDADE * M.PRECO_CUSTO AS TOTAL_PRECO_CUSTO, M.VARIACAO_PRECO_PLANILHA_CUSTO, "
        "M.ALIQUOTA_ICMS_PLANILHA_CUSTO, M.DATA_ALTERACAO_PRECO_VENDA, S.DESCRICAO AS DESCRICAO_SETOR "
        "FROM PRODUTO_COMPOSICAO I LEFT JOIN PRODUTO M ON M.EMPRESA = I.EMPRESA AND M.CADASTRO = I.MATERIA_PRIMA "
        "LEFT JOIN CORES C ON C.EMPRESA = I.EMPRESA AND C.CADASTRO = I.COR "
        "LEFT JOIN FORMULAS_CONSUMO_MATERIAL F ON F.EMPRESA = I.EMPRESA AND F.NUMERO = I.FORMULA_CONSUMO "
        "LEFT JOIN SETOR S ON S.EMPRESA = I.EMPRESA AND S.CADASTRO = I.SETOR "
        "WHERE I.EMPRESA = :EMPRESA AND I.PRODUTO = :PRODUTO ORDER BY I.SEQ, I.PRODUTO, I.DESCRICAO_MATERIAL"));
    d.setInsertSql(QStringLiteral(
        "INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, DESCRICAO_MATERIAL, QUANTIDADE, "
        "VALOR_MATERIAL, TOTAL_MATERIAL, COR, PERCENTUAL_COR, FORMULA_CONSUMO, CALCULO_FORMULA_CONSUMO, "
        "MATERIAL_PADRAO, SETOR, QUANTIDADE_INFORMADA) VALUES (:EMPRESA, :PRODUTO, :SEQ, :MATERIA_PRIMA, "
        ":DESCRICAO_MATERIAL, :QUANTIDADE, :VALOR_MATERIAL, :TOTAL_MATERIAL, :COR, :PERCENTUAL_COR, :FORMULA_CONSUMO, "
        ":CALCULO_FORMULA_CONSUMO, :MATERIAL_PADRAO, :SETOR, :QUANTIDADE_INFORMADA)"));
    d.setModifySql(QStringLiteral(
        "UPDATE PRODUTO_COMPOSICAO SET MATERIA_PRIMA = :MATERIA_PRIMA, DESCRICAO_MATERIAL = :DESCRICAO_MATERIAL, "
        "QUANTIDADE = :QUANTIDADE, VALOR_MATERIAL = :VALOR_MATERIAL, TOTAL_MATERIAL = :TOTAL_MATERIAL, COR = :COR, "
        "PERCENTUAL_COR = :PERCENTUAL_COR, FORMULA_CONSUMO = :FORMULA_CONSUMO, "
        "CALCULO_FORMULA_CONSUMO = :CALCULO_FORMULA_CONSUMO, MATERIAL_PADRAO = :MATERIAL_PADRAO, SETOR = :SETOR, "
        "QUANTIDADE_INFORMADA = :QUANTIDADE_INFORMADA WHERE EMPRESA = :OLD_EMPRESA AND PRODUTO = :OLD_PRODUTO "
        "AND SEQ = :OLD_SEQ"));
    d.setDeleteSql(QStringLiteral("DELETE FROM PRODUTO_COMPOSICAO WHERE EMPRESA = :OLD_EMPRESA "
                                  "AND PRODUTO = :OLD_PRODUTO AND SEQ = :OLD_SEQ"));
    d.addCalculatedField(QStringLiteral("PADRAO_MARCA"), db::FieldType::VarChar, 1);
    d.onCalcFields = [](db::RecordSet& r) {
        r.field(QStringLiteral("PADRAO_MARCA"))
            .setValue(r.field(QStringLiteral("MATERIAL_PADRAO")).asString() == QLatin1String("2") ? QStringLiteral("✔")
                                                                                                  : QString());
    };
    grade->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        return ProximaSequenciaItem(*tela_.trquery1, QStringLiteral("PRODUTO_COMPOSICAO"), produto());
    });
    d.setTextSetter(QStringLiteral("MATERIA_PRIMA"), [this](db::Field, const QString& t) { return materialDigitado(t); });
    d.setValueSetter(QStringLiteral("QUANTIDADE"), [&d](db::Field, const db::Typed& t) -> QVariant {
        const double q = t.number();
        // What the user typed is what a formula's <QUANTIDADE> reads.
        d.field(QStringLiteral("QUANTIDADE_INFORMADA")).setValue(q);
        for (const auto& [total, valor] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"TOTAL_MATERIAL", "VALOR_MATERIAL"},
                 {"TOTAL", "CUSTO_PADRAO"},
                 {"TOTAL_PRECO_CUSTO", "PRECO_CUSTO"},
                 {"TOTAL_CUSTO_MEDIO", "CUSTO_MEDIO"}})
            d.field(QString::fromLatin1(total)).setValue(os::roundHalfAway(q * d.field(valor).asDouble(), 2));
        return q;
    });
    d.setTextSetter(QStringLiteral("FORMULA_CONSUMO"), [this, &d](db::Field, const QString& t) -> QVariant {
        const int numero = gradecomposicao::CodigoDigitado(t);
        db::Query q(*tela_.trquery1, QStringLiteral("SELECT NUMERO, DESCRICAO, FORMULA FROM FORMULAS_CONSUMO_MATERIAL "
                                                    "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("NUMERO"), numero);
        q.open();
        const bool achou = numero > 0 && !q.isEmpty();
        d.field(QStringLiteral("DESCRICAO_FORMULA_CONSUMO")).setValue(achou ? q.field(1).value() : QVariant());
        d.field(QStringLiteral("CALCULO_FORMULA_CONSUMO"))
            .setValue(achou ? QVariant(gradecomposicao::MaiusculasAz(q.field(2).asString()).toString()) : QVariant());
        return achou ? QVariant(numero) : QVariant();
    });
    d.setTextSetter(QStringLiteral("SETOR"), [this, &d](db::Field, const QString& t) -> QVariant {
        const std::optional<QString> nome =
            t.trimmed().isEmpty() ? std::nullopt
                                  : BuscarCadastroTexto(*tela_.trquery1, cadastros::setorProducao(), t.trimmed());
        d.field(QStringLiteral("DESCRICAO_SETOR")).setValue(nome ? QVariant(*nome) : QVariant());
        return nome ? QVariant(t.trimmed()) : QVariant();
    });
    d.setTextSetter(QStringLiteral("COR"), [this, &d](db::Field, const QString& t) -> QVariant {
        const int codigo = gradecomposicao::CodigoDigitado(t);
        const std::optional<LinhaCadastro> cor =
            codigo > 0 ? BuscarCadastro(*tela_.trquery1, cadastros::cores(), codigo) : std::nullopt;
        d.field(QStringLiteral("DESCRICAO_COR")).setValue(cor ? QVariant(cor->nome) : QVariant());
        return cor ? QVariant(cor->codigo) : QVariant();
    });
    d.setValueSetter(QStringLiteral("PERCENTUAL_COR"), gradecomposicao::NumeroDigitado);
    for (const char* c : {"DESCRICAO_MATERIAL", "UNIDADE_CONSUMO", "CALCULO_FORMULA_CONSUMO"})
        d.setTextSetter(QString::fromLatin1(c), [](db::Field, const QString& t) -> QVariant {
            return gradecomposicao::MaiusculasAz(t);
        });
    d.beforePost = [](db::RecordSet& r) {
        const double q = r.field("QUANTIDADE").asDouble();
        r.field(QStringLiteral("TOTAL_MATERIAL")).setValue(os::roundHalfAway(q * r.field("VALOR_MATERIAL").asDouble(), 2));
        r.field(QStringLiteral("TOTAL")).setValue(os::roundHalfAway(q * r.field("CUSTO_PADRAO").asDouble(), 2));
        if (r.field(QStringLiteral("QUANTIDADE_INFORMADA")).isNull())
            r.field(QStringLiteral("QUANTIDADE_INFORMADA")).setValue(r.field(QStringLiteral("QUANTIDADE")).value());
    };
    grade->linhaIntocada = [](const db::RecordSet& r) {
        return r.field(QStringLiteral("MATERIA_PRIMA")).isNull() && r.field(QStringLiteral("QUANTIDADE")).isNull();
    };
    grade->conferirAposPostar = [this](db::RecordSet& r) -> std::optional<QString> {
        const db::Field m = r.field(QStringLiteral("MATERIA_PRIMA"));
        if (m.isNull() || !BuscarCadastro(*tela_.trquery1, CadastroMaterialComposicao(), m.asInt()))
            return QStringLiteral("Material da Composição não informado ou não cadastrado. O item foi removido. Verifique...");
        CalcularTotaisComposicao();
        return std::nullopt;
    };
    grade->aposExcluir = [this](db::RecordSet&) { CalcularTotaisComposicao(); };
    connect(grade, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (dbbase_composicao->modelo && i.column() == dbbase_composicao->modelo->columnCount() - 1 && !usaCor_)
            alternarMaterialPadrao();
    });
    grade->colunaSubida = QStringLiteral("MATERIA_PRIMA");
    grade->destinoSubida = tela_.edtcubagem;
    grade->colunaChave = QStringLiteral("MATERIA_PRIMA");
}

QVariant ComposicaoProduto::materialDigitado(const QString& texto)
{
    auto& d = dbbase_composicao->dados;
    const auto limpar = [&d] {
        for (const char* c : {"DESCRICAO_MATERIAL", "UNIDADE_CONSUMO", "DATA_ALTERACAO_PRECO_VENDA"})
            d.field(QString::fromLatin1(c)).setNull();
        for (const char* c : {"VALOR_MATERIAL", "CUSTO_PADRAO", "PRECO_VENDA", "PRECO_CUSTO"})
            d.field(QString::fromLatin1(c)).setValue(0.0);
        return QVariant();
    };
    const int codigo = gradecomposicao::CodigoDigitado(texto);
    if (codigo <= 0)
        return limpar();
    db::Transaction& tr = *tela_.trquery1;
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT EMPRESA, CADASTRO, DESCRICAO, UNIDADE UNIDADE_CONSUMO, PRECO_CUSTO CUSTO_PADRAO, "
                                   "PRECO_VENDA, COMPRA_ULTIMO_CUSTO, COMPRA_DATA, TIPO_MATERIA_PRIMA, INATIVO, PRECO_CUSTO, "
                                   "SETOR_PRODUCAO, DATA_ALTERACAO_PRECO_VENDA, COMPRA_CUSTO_MEDIO FROM PRODUTO "
                                   "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), codigo);
    q.open();
    if (q.isEmpty())
        return limpar();
    const QString descricao = q.field(QStringLiteral("DESCRICAO")).asString().trimmed();
    if (q.field(QStringLiteral("TIPO_MATERIA_PRIMA")).asString() != QLatin1String("2")) {
        MensagemAtencao(gradecomposicao::MensagemSomenteProduto(descricao, QStringLiteral("\r")));
        return limpar();
    }
    if (q.field(QStringLiteral("INATIVO")).asString() == QLatin1String("2")) {
        MensagemAtencao(gradecomposicao::MensagemInativo(descricao));
        return limpar();
    }
    const double valor = ValorEntradaMaterial(q.field("COMPRA_ULTIMO_CUSTO").asDouble(), q.field("PRECO_CUSTO").asDouble());
    d.field(QStringLiteral("DESCRICAO_MATERIAL")).setValue(gradecomposicao::MaiusculasAz(descricao));
    d.field(QStringLiteral("UNIDADE_CONSUMO")).setValue(q.field(QStringLiteral("UNIDADE_CONSUMO")).value());
    d.field(QStringLiteral("VALOR_MATERIAL")).setValue(valor);
    d.field(QStringLiteral("CUSTO_PADRAO")).setValue(valor);
    d.field(QStringLiteral("PRECO_CUSTO")).setValue(q.field("PRECO_CUSTO").asDouble());
    d.field(QStringLiteral("CUSTO_MEDIO")).setValue(q.field("COMPRA_CUSTO_MEDIO").asDouble());
    d.field(QStringLiteral("PRECO_VENDA")).setValue(q.field("PRECO_VENDA").asDouble());
    d.field(QStringLiteral("DATA_ALTERACAO_PRECO_VENDA")).setValue(q.field(QStringLiteral("DATA_ALTERACAO_PRECO_VENDA")).value());
    const double quantidade = d.field("QUANTIDADE").asDouble();
    d.field(QStringLiteral("TOTAL_MATERIAL")).setValue(os::roundHalfAway(quantidade * valor, 2));
    d.field(QStringLiteral("TOTAL")).setValue(os::roundHalfAway(quantidade * valor, 2));
    d.field(QStringLiteral("TOTAL_PRECO_CUSTO")).setValue(os::roundHalfAway(quantidade * q.field("PRECO_CUSTO").asDouble(), 2));
    d.field(QStringLiteral("TOTAL_CUSTO_MEDIO"))
        .setValue(os::roundHalfAway(quantidade * q.field("COMPRA_CUSTO_MEDIO").asDouble(), 2));
    if (!ChavesTotaisComposicaoEmpresa().baseTecnica &&
        CompraMaterialSuperior60Dias(codigo, q.field(QStringLiteral("COMPRA_DATA")).asDate(), HojeEstacao()))
        MensagemAtencao(QStringLiteral("Data da Ùltima Compra do Material é Inferior a 60 Dias. Fazer Nova Cotação do Material."));
    return codigo;
}

void ComposicaoProduto::alternarMaterialPadrao()
{
    auto& d = dbbase_composicao->dados;
    if (!ParametroAtivo(QStringLiteral("USA_PRODUTO_PADRAO_ORCAMENTO")) || !d.isActive() || d.isEmpty() ||
        d.field(QStringLiteral("MATERIA_PRIMA")).isNull())
        return;
    editarLinhaComposicao(d);
    const bool marcado = d.field(QStringLiteral("MATERIAL_PADRAO")).asString() == QLatin1String("2");
    d.field(QStringLiteral("MATERIAL_PADRAO")).setValue(marcado ? QVariant() : QVariant(QStringLiteral("2")));
    d.post();
}

void ComposicaoProduto::definirColunasMateriais()
{
    colunasMostradas_ = colunas_;
    QList<ui::ColumnSpec> colunas;
    const QString valor = CampoValorColuna(colunas_);
    const QString total = CampoTotalColuna(colunas_);
    const bool tecnica = ChavesTotaisComposicaoEmpresa().baseTecnica;
    auto valorCol = gradecomposicao::Coluna("", "Valor", 90, ",0.000", "0.000", true);
    valorCol.field = valor;
    auto totalCol = gradecomposicao::Coluna("", "Total", 90, ",0.00", "0.00", true);
    totalCol.field = total;
    colunas << gradecomposicao::Coluna("MATERIA_PRIMA", "Código", 70)
            << gradecomposicao::Coluna("DESCRICAO_MATERIAL", "Descrição da Matéria Prima", 300, "", "", tecnica)
            << gradecomposicao::Coluna("UNIDADE_CONSUMO", "UN", 40, "", "", true);
    if (usaCor_) {
        colunas << gradecomposicao::Coluna("COR", "Cor", 50) << gradecomposicao::Coluna("DESCRICAO_COR", "Descrição Cor", 150, "", "", true)
                << gradecomposicao::Coluna("PERCENTUAL_COR", "% Cor", 70, ",0.00", "0.00")
                << gradecomposicao::Coluna("QUANTIDADE", "Quantidade", 90, ",0.000", "0.000");
        auto v = gradecomposicao::Coluna("VALOR_MATERIAL", "Valor", 90, ",0.000", "0.000", true);
        auto t = gradecomposicao::Coluna("TOTAL_MATERIAL", "Total", 90, ",0.00", "0.00", true);
        colunas << v << t;
    } else {
        colunas << gradecomposicao::Coluna("QUANTIDADE", "Qtde", 90, ",0.000", "0.000");
        if (ParametroAtivo(QStringLiteral("USA_FORMULA_CALCULO_CONSUMO_MAT")))
            colunas << gradecomposicao::Coluna("FORMULA_CONSUMO", "Fórm.", 50)
                    << gradecomposicao::Coluna("DESCRICAO_FORMULA_CONSUMO", "Fórmula de Consumo", 200, "", "", true);
        if (ParametroAtivo(QStringLiteral("UTILIZA_SETOR_BASE_PRODUTO")))
            colunas << gradecomposicao::Coluna("SETOR", "Setor", 50)
                    << gradecomposicao::Coluna("DESCRICAO_SETOR", "Descrição do Setor", 150, "", "", true);
        colunas << valorCol << totalCol;
        if (!(ParametroAtivo(QStringLiteral("USA_FORMULA_CALCULO_CONSUMO_MAT")) &&
              !ParametroAtivo(QStringLiteral("USA_PRODUTO_PADRAO_ORCAMENTO"))))
            colunas << gradecomposicao::Coluna("PRECO_VENDA", "R$ Venda", 90, ",0.00", "0.00", true);
        colunas << gradecomposicao::Coluna("PADRAO_MARCA", " ", 24, "", "", true);
    }
    GradeDetalhe* grade = dbbase_composicao;
    grade->definirColunas(colunas);
    QStringList puladas{QStringLiteral("DESCRICAO_SETOR"), QStringLiteral("DESCRICAO_COR"), valor, total,
                        QStringLiteral("VALOR_MATERIAL"), QStringLiteral("TOTAL_MATERIAL"), QStringLiteral("PRECO_VENDA"),
                        QStringLiteral("PADRAO_MARCA"), QStringLiteral("UNIDADE_CONSUMO"),
                        QStringLiteral("DESCRICAO_FORMULA_CONSUMO")};
    if (tecnica)
        puladas << QStringLiteral("DESCRICAO_MATERIAL");
    grade->colunasPuladas = puladas;
    const CadastroCodigo material = CadastroMaterialComposicao();
    grade->colunaCodigo(
        QStringLiteral("MATERIA_PRIMA"), [this, material] { return pesquisar(material, QStringLiteral("Material")); },
        [this] { return cadastrar(QStringLiteral("Tfrmcad_materia_prima")); });
    if (usaCor_) {
        grade->colunaCodigo(
            QStringLiteral("COR"), [this] { return pesquisar(cadastros::cores()); },
            [this] { return cadastrar(QStringLiteral("Tfrmcad_cores")); });
        grade->colunaRetorno(QStringLiteral("COR"), QStringLiteral("MATERIA_PRIMA"));
        grade->colunaDecimal(QStringLiteral("PERCENTUAL_COR"));
        grade->colunaSaida = QStringLiteral("COR");
        grade->saiNoEnter = [this] { return dbbase_composicao->dados.field(QStringLiteral("MATERIA_PRIMA")).isNull(); };
        grade->destinoSaida = tela_.ckcontrola_lote;
    } else {
        grade->colunaCodigo(
            QStringLiteral("FORMULA_CONSUMO"), [this] { return pesquisar(cadastros::formulasConsumoMaterial()); },
            [this] { return cadastrar(QStringLiteral("Tfrmcad_formulas_consumo_material")); });
        grade->colunaCodigo(
            QStringLiteral("SETOR"), [this] { return pesquisar(cadastros::setorProducao()); },
            [this] { return cadastrar(QStringLiteral("Tfrmcad_setor_producao")); });
        grade->colunaRetorno(QStringLiteral("SETOR"), QStringLiteral("FORMULA_CONSUMO"));
        grade->colunaSaida = QStringLiteral("QUANTIDADE");
        grade->saiNoEnter = nullptr;
        grade->destinoSaida = dbservico_tercerializado;
    }
    grade->colunaRetorno(QStringLiteral("QUANTIDADE"), QStringLiteral("MATERIA_PRIMA"));
    grade->colunaDecimal(QStringLiteral("QUANTIDADE"));
}

// ---- Showing, loading, totals ------------------------------------------------------------------

void ComposicaoProduto::prepararTela()
{
    usaCor_ = ParametroAtivo(QStringLiteral("USA_COR_PRODUTO_COMPOSICAO"));
    calculaPc_ = ParametroAtivo(QStringLiteral("CALCULA_PC_PRODUTO_SUBCONJUNTO"));
    const ChavesTotaisComposicao k = ChavesTotaisComposicaoEmpresa();
    if (k.baseTecnica && calculaPc_) {
        tela_.gbbase_composicao->setVisible(true);
        tela_.gbbase_composicao->setEnabled(true);
        if (VersaoCompilacao == QLatin1String("metalurgica_gasmour")) {
            tela_.gbvariacao_tabela_custo->setVisible(true);
            tela_.gbvariacao_tabela_custo->setEnabled(true);
        }
    }
    if (!k.baseTecnica)
        colunaCustoSubconjunto_ = QStringLiteral("PRECO_MATERIAL");
    else if (calculaPc_)
        colunaCustoSubconjunto_ = QStringLiteral("PRECO_CALCULADO");
    else if (k.utilizaPcProdutoSubconjunto)
        colunaCustoSubconjunto_ = QStringLiteral("PRECO_CUSTO_PRODUTO");
    else
        colunaCustoSubconjunto_ = QStringLiteral("PRECO_CUSTO");
    QList<ui::ColumnSpec> sub{gradecomposicao::Coluna("SUBCONJUNTO", "Código", 70),
                              gradecomposicao::Coluna("DESCRICAO_PRODUTO", "Descrição do Produto", 330, "", "", true),
                              gradecomposicao::Coluna("UNIDADE_PRODUTO", "UN", 40, "", "", true)};
    if (ParametroAtivo(QStringLiteral("USA_QTDE_SUBCONJUNTO_PRODUTO")))
        sub << gradecomposicao::Coluna("QUANTIDADE", "Quantidade", 90, ",0.00", "0.00");
    auto custo = gradecomposicao::Coluna("", "Preço Custo", 100, ",0.000", "0.000", true);
    custo.field = colunaCustoSubconjunto_;
    sub << custo;
    if (!(k.baseTecnica && calculaPc_))
        sub << gradecomposicao::Coluna("PRECO_VENDA", "Preço Venda", 100, ",0.00", "0.00", true);
    if (ParametroAtivo(QStringLiteral("USA_MEDIDA_SUBCONJUNTO_PRODUTO"))) {
        auto botao = gradecomposicao::Coluna("VAZIO", " ", 30, "", "", true);
        botao.alignment = Qt::AlignCenter;
        sub << botao;
    }
    dbsubconjunto_composicao->definirColunas(sub);
    dbsubconjunto_composicao->colunasPuladas = {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("UNIDADE_PRODUTO"),
                                                colunaCustoSubconjunto_, QStringLiteral("PRECO_VENDA"),
                                                QStringLiteral("VAZIO")};
    CadastroCodigo produtos = CadastroMaterialComposicao();
    produtos.classeConsulta = QStringLiteral("Tfrmcons_produto");
    dbsubconjunto_composicao->colunaCodigo(QStringLiteral("SUBCONJUNTO"),
                                           [this, produtos] { return pesquisar(produtos, QStringLiteral("Produto")); });
    disconnect(dbsubconjunto_composicao, &QAbstractItemView::clicked, this, nullptr);
    connect(dbsubconjunto_composicao, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (dbsubconjunto_composicao->modelo &&
            dbsubconjunto_composicao->modelo->value(i.row(), QStringLiteral("VAZIO")).isValid() &&
            i.column() == dbsubconjunto_composicao->modelo->columnCount() - 1 &&
            ParametroAtivo(QStringLiteral("USA_MEDIDA_SUBCONJUNTO_PRODUTO")))
            abrirFormulaSubconjunto();
    });
    colunas_ = ColunasComposicaoProduto(k, false);
    definirColunasMateriais();
    prepararProducao();
    definirNavegacao();
}

void ComposicaoProduto::definirNavegacao()
{
    dbsubconjunto_composicao->destinoSaida = dbbase_composicao;
}

void ComposicaoProduto::carregar(int codigo)
{
    cancelarPendentes();
    db::Transaction& tr = *tela_.trquery1;
    const auto parametros = [codigo](db::Query& q) { parametrosProdutoComposicao(q, codigo); };
    precos_.clear();
    dbsubconjunto_composicao->reabrir(parametros);
    if (codigo > 0 && AtualizarValoresComposicao(tr, EmpresaAtual, codigo))
        tr.commitRetaining();
    dbbase_composicao->reabrir(parametros);
    reabrirProducao(codigo);
    precosCalculados_ = false;
    CalcularTotaisComposicao();
}

void ComposicaoProduto::cancelarPendentes()
{
    for (GradeDetalhe* g : {dbsubconjunto_composicao, dbbase_composicao, dbservico_tercerializado,
                            dbtempo_centro_custo, dbtempo_setor, dbprocessos_producao})
        if (g)
            g->cancelar();
}

void ComposicaoProduto::entrouAbaComposicao()
{
    if (!calculaPc_ || precosCalculados_ || produto() == 0)
        return;
    calcularSubconjuntos(true);
}

void ComposicaoProduto::calcularSubconjuntos(bool avisar)
{
    const int p = produto();
    if (p == 0 || !calculaPc_)
        return;
    precosCalculados_ = true;
    QList<QPair<QString, FalhaFormula>> falhas;
    db::Transaction& tr = *tela_.trquery1;
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT I.SEQ, I.QUANTIDADE, P.DESCRICAO FROM PRODUTO_SUBCONJUNTO_COMPOSICAO I "
                                   "LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.SUBCONJUNTO "
                                   "WHERE I.EMPRESA = :EMPRESA AND I.PRODUTO = :PRODUTO ORDER BY I.SEQ"));
    parametrosProdutoComposicao(q, p);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const int seq = q.field(0).asInt();
        const PrecoFormula r = CalcularPrecoSubconjunto(tr, EmpresaAtual, p, seq, q.field("QUANTIDADE").asDouble());
        precos_[seq] = r.preco;
        for (const FalhaFormula& f : r.falhas)
            falhas.append({QStringLiteral("SubConjunto %1 - %2").arg(seq).arg(q.field(2).asString().trimmed()), f});
    }
    if (avisar && !falhas.isEmpty())
        MensagemAtencao(MensagemFalhasFormula(falhas));
    CalcularTotaisComposicao();
}

void ComposicaoProduto::aposEmbalagem()
{
    const int p = produto();
    if (p == 0 || !calculaPc_)
        return;
    db::Transaction& tr = *tela_.trquery1;
    recalculando_ = true;
    QList<FalhaFormula> falhasQuantidade;
    try {
        dbbase_composicao->cancelar();
        falhasQuantidade = ::CalcularQuantidadeFormulaComposicao(tr, EmpresaAtual, p);
        tr.commitRetaining();
        dbbase_composicao->reabrir([p](db::Query& q) { parametrosProdutoComposicao(q, p); });
    } catch (...) {
        recalculando_ = false;
        throw;
    }
    recalculando_ = false;
    if (!falhasQuantidade.isEmpty()) {
        QList<QPair<QString, FalhaFormula>> falhas;
        for (const FalhaFormula& f : falhasQuantidade)
            falhas.append({QStringLiteral("Composição"), f});
        MensagemAtencao(MensagemFalhasFormula(falhas));
    }
    calcularSubconjuntos(true);
}

std::optional<ValoresPlanilhaComposicao> ComposicaoProduto::valoresPlanilha()
{
    const int p = produto();
    if (p == 0)
        return std::nullopt;
    db::Transaction& tr = *tela_.trquery1;
    EntradaTotaisComposicao entrada = LerEntradaTotaisComposicao(tr, EmpresaAtual, p);
    if (entrada.chaves.calculaPcSubconjunto)
        for (SubconjuntoTotais& s : entrada.subconjuntos)
            s.precoCalculado = CalcularPrecoSubconjunto(tr, EmpresaAtual, p, s.seq, s.quantidade).preco;
    const TotaisComposicao t = ::CalcularTotaisComposicao(entrada);
    if (!t.total)
        return std::nullopt;
    ValoresPlanilhaComposicao v;
    v.totalComposicao = *t.total;
    v.maoDeObra = t.maoDeObra;
    for (const SubconjuntoTotais& s : entrada.subconjuntos) {
        if (s.quantidade <= 0)
            continue;
        const PrecoFormula r = CalcularPrecoSubconjuntoLucroReal(tr, EmpresaAtual, p, s.seq, s.quantidade);
        if (!r.preco)
            return std::nullopt;
        v.subconjuntosLucroReal += *r.preco;
    }
    return v;
}

void ComposicaoProduto::CalcularTotaisComposicao()
{
    if (recalculando_)
        return;
    const int p = produto();
    if (p == 0) {
        for (QLineEdit* e : {edttotal_subconjunto_composicao, edttotal_mao_de_obra, edttotal_composicao, edtvariacao})
            e->clear();
        return;
    }
    db::Transaction& tr = *tela_.trquery1;
    EntradaTotaisComposicao entrada = LerEntradaTotaisComposicao(tr, EmpresaAtual, p);
    if (entrada.chaves.calculaPcSubconjunto)
        for (SubconjuntoTotais& s : entrada.subconjuntos) {
            // Always the rows as stored now: the total never carries an old row's price.
            const PrecoFormula r = CalcularPrecoSubconjunto(tr, EmpresaAtual, p, s.seq, s.quantidade);
            s.precoCalculado = r.preco;
            precos_[s.seq] = r.preco;
        }
    const TotaisComposicao t = ::CalcularTotaisComposicao(entrada);
    const auto mostrar = [](QLineEdit* e, const std::optional<double>& v) {
        e->setText(v ? os::formatNumber(*v, 3) : QString());
    };
    mostrar(edttotal_subconjunto_composicao, t.subconjuntos);
    mostrar(edttotal_mao_de_obra, t.maoDeObra);
    mostrar(edttotal_composicao, t.total);
    mostrar(edtvariacao, t.variacao);
    colunas_ = t.colunas;
    if (colunas_ != colunasMostradas_ && !dbbase_composicao->dados.isEditing())
        definirColunasMateriais();
    auto& d = dbsubconjunto_composicao->dados;
    if (d.isActive() && !d.isEditing())
        d.recalcularCalculados();
}
