// The identification grids of the product screen: bar codes with their
// balances, supplier codes, colours, further descriptions, drawings and the
// FCI list.
#include "products/ucad_produto.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "products/grades_item.h"
#include "products/regras_produto.h"
#include "products/saldo_produto.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/sistema.h"
#include "platform/db/editable_dataset.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Letters a to z capitalised, every other character kept.
QString maiusculasAzGrade(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = c.toUpper();
    return r;
}

QVariant textoOuNuloGrade(const QString& texto)
{
    return texto.trimmed().isEmpty() ? QVariant() : QVariant(texto);
}

} // namespace

// ---- Building ---------------------------------------------------------------------------------

int Tfrmcad_produto::proximaSequencia(const QString& tabela, GradeDetalhe* grade)
{
    return ProximaSequenciaItem(*trquery1, tabela, grade->dados.field(QStringLiteral("PRODUTO")).asInt());
}

OpcoesGradeItem Tfrmcad_produto::opcoesGradesItem()
{
    OpcoesGradeItem o;
    o.tr = trquery1.get();
    o.item = [this] { return query1->field(QStringLiteral("CADASTRO")).asInt(); };
    o.gravarItem = [this] { return gravarParaDetalhe(); };
    o.nomeDono = QStringLiteral("Produto");
    o.historicoSaldo = QString::fromLatin1(HistoricoSaldoCadastroProduto);
    o.tituloTela = windowTitle();
    return o;
}

void Tfrmcad_produto::montarCodigosBarra(QWidget* pagina)
{
    auto* v = new QVBoxLayout(pagina);
    dbcodigo_barra = new GradeDetalhe(*trquery1, pagina);
    dbcodigo_barra->setObjectName(QStringLiteral("dbcodigo_barra"));
    dbcodigo_barra->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do código de barra do produto ?");
    v->addWidget(dbcodigo_barra, 1);
    lbtotal_codigo_barra = new QLabel(pagina);
    lbtotal_codigo_barra->setObjectName(QStringLiteral("lbtotal_codigo_barra"));
    lbtotal_codigo_barra->setAlignment(Qt::AlignRight);
    v->addWidget(lbtotal_codigo_barra);

    ConfigurarGradeCodigoBarraItem(*dbcodigo_barra, opcoesGradesItem());
    auto& d = dbcodigo_barra->dados;
    d.setTextSetter(QStringLiteral("CODIGO_BARRA"),
                    [this](db::Field, const QString& texto) { return codigoBarraDigitado(texto); });
    for (const char* coluna : {"DESCRICAO", "TAMANHO"})
        d.setTextSetter(QString::fromLatin1(coluna), [](db::Field, const QString& texto) {
            return textoOuNuloGrade(maiusculasAzGrade(texto));
        });
    d.setTextSetter(QStringLiteral("COR"), [this](db::Field, const QString& texto) -> QVariant {
        bool ok = false;
        const int codigo = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
        const std::optional<LinhaCadastro> cor =
            ok && codigo > 0 ? BuscarCadastro(*trquery1, cadastros::cores(), codigo) : std::nullopt;
        dbcodigo_barra->dados.field(QStringLiteral("DESCRICAO_COR")).setValue(cor ? QVariant(cor->nome) : QVariant());
        return cor ? QVariant(cor->codigo) : QVariant();
    });
    d.beforePost = [this](db::RecordSet& r) {
        // With colours typed on the bar codes, a code goes with its colour.
        if (corProdutoInformada_ && r.field(QStringLiteral("COR_PRODUTO")).asString().trimmed().isEmpty())
            MensagemAtencao(QStringLiteral("Cor do Código de Barra não informado. Verifique..."), true);
    };
    dbcodigo_barra->aposPostar = [this](db::RecordSet&) { mostrarSaldoProduto(); };
    auto aposExcluir = d.afterDelete;
    d.afterDelete = [this, aposExcluir](db::RecordSet& r) {
        if (aposExcluir)
            aposExcluir(r);
        mostrarSaldoProduto();
    };
    aplicarColunaCorCodigoBarra();
    dbcodigo_barra->definirTeclas(keys());
}

void Tfrmcad_produto::aplicarColunaCorCodigoBarra()
{
    if (!dbcodigo_barra)
        return;
    QList<ui::ColumnSpec> colunas{
        {QStringLiteral("CODIGO_BARRA"), QStringLiteral("Código Barra"), 130},
        {QStringLiteral("TAMANHO"), QStringLiteral("Tamanho"), 70, {}, {}, {}, {}, false, ui::CharCase::Upper},
    };
    if (corProdutoInformada_) {
        colunas << ui::ColumnSpec{QStringLiteral("COR_PRODUTO"), QStringLiteral("Cor"), 90};
    } else {
        colunas << ui::ColumnSpec{QStringLiteral("COR"), QStringLiteral("Cor"), 60};
        colunas << ui::ColumnSpec{QStringLiteral("DESCRICAO_COR"), QStringLiteral("Descrição da Cor"), 150,
                                  {}, {}, {}, {}, true};
    }
    colunas << ui::ColumnSpec{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Código de Barra"), 300,
                              {}, {}, {}, {}, false, ui::CharCase::Upper};
    colunas << ui::ColumnSpec{QStringLiteral("SALDO"), QStringLiteral("Saldo"), 90, {}, QStringLiteral(",0.000"),
                              QStringLiteral("0.000")};
    dbcodigo_barra->definirColunas(colunas);
    dbcodigo_barra->colunasPuladas = corProdutoInformada_ ? QStringList{} : QStringList{QStringLiteral("DESCRICAO_COR")};
    if (!corProdutoInformada_) {
        const CadastroCodigo cores = cadastros::cores();
        dbcodigo_barra->colunaCodigo(
            QStringLiteral("COR"),
            [this, cores] {
                PedidoPesquisa pedido;
                pedido.modo = QStringLiteral("n");
                pedido.indiceNome = cores.indiceNome;
                RestaurarTelaAtiva restaurar{windowTitle()};
                const RespostaPesquisa r =
                    Pesquisar(pedido, [&cores] { AbrirFormulario(cores.classeConsulta, nullptr, true); });
                return r.escolheu() ? QString::number(r.codigo) : QString();
            },
            [this, cores] {
                RestaurarTelaAtiva restaurar{windowTitle()};
                AbrirFormulario(cores.classeCadastro, nullptr, true);
                return QString();
            });
    }
}

QVariant Tfrmcad_produto::codigoBarraDigitado(const QString& texto)
{
    auto& d = dbcodigo_barra->dados;
    if (CodigoBarraItemDigitado(*trquery1, texto, d.field(QStringLiteral("PRODUTO")).asInt(),
                                d.field(QStringLiteral("SEQ")).value(), QStringLiteral("Produto"))
            .isNull())
        return QVariant();
    if (ParametroAtivo(QStringLiteral("IMPORTAR_CAMPOS_CODIGO_BARRA"))) {
        const std::optional<CamposCodigoBarra> campos =
            LerCamposCodigoBarra(texto, query1->field(QStringLiteral("DESCRICAO")).asString().trimmed(),
                                 d.field(QStringLiteral("DESCRICAO")).size());
        if (!campos) {
            MensagemAtencao(QStringLiteral("O Código de Barras é inválido. Verifique..."));
        } else {
            d.field(QStringLiteral("TAMANHO")).setValue(campos->tamanho);
            d.field(QStringLiteral("COR_PRODUTO")).setValue(campos->corProduto);
            d.field(QStringLiteral("DESCRICAO")).setValue(campos->descricao);
            if (d.field(QStringLiteral("SALDO")).isNull())
                d.field(QStringLiteral("SALDO")).setValue(0.0);
        }
    }
    return texto;
}

void Tfrmcad_produto::montarGradeFornecedor(QWidget* pagina)
{
    auto* v = new QVBoxLayout(pagina);
    dbgrade_fornecedor = new GradeDetalhe(*trquery1, pagina);
    dbgrade_fornecedor->setObjectName(QStringLiteral("dbgrade_fornecedor"));
    dbgrade_fornecedor->perguntaExclusao =
        QStringLiteral("Confirma a exclusão permanente do código de barra do fornecedor do produto ?");
    v->addWidget(dbgrade_fornecedor);
    ConfigurarGradeFornecedorItem(*dbgrade_fornecedor, opcoesGradesItem());
    dbgrade_fornecedor->definirTeclas(keys());
}

void Tfrmcad_produto::montarCores(QWidget* pagina)
{
    auto* v = new QVBoxLayout(pagina);
    dbcores = new GradeDetalhe(*trquery1, pagina);
    dbcores->setObjectName(QStringLiteral("dbcores"));
    dbcores->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente da Cor do Produto?");
    v->addWidget(dbcores);
    auto& d = dbcores->dados;
    d.setSelectSql(QStringLiteral(
        "SELECT P.EMPRESA, P.PRODUTO, P.COR, C.DESCRICAO AS DESCRICAO_COR FROM PRODUTO_CORES P "
        "LEFT JOIN CORES C ON C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.COR "
        "WHERE P.EMPRESA = :EMPRESA AND P.PRODUTO = :PRODUTO ORDER BY P.COR"));
    d.setInsertSql(QStringLiteral("INSERT INTO PRODUTO_CORES (EMPRESA, PRODUTO, COR) VALUES (:EMPRESA, :PRODUTO, :COR)"));
    // A changed colour replaces the row it was (found by its old key).
    d.setModifySql(QStringLiteral("UPDATE PRODUTO_CORES SET COR = :COR WHERE EMPRESA = :OLD_EMPRESA "
                                  "AND PRODUTO = :OLD_PRODUTO AND COR = :OLD_COR"));
    d.setDeleteSql(QStringLiteral("DELETE FROM PRODUTO_CORES WHERE EMPRESA = :OLD_EMPRESA AND PRODUTO = :OLD_PRODUTO "
                                  "AND COR = :OLD_COR"));
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("PRODUTO")).setInt(query1->field(QStringLiteral("CADASTRO")).asInt());
    };
    d.setTextSetter(QStringLiteral("COR"), [this](db::Field, const QString& texto) -> QVariant {
        bool ok = false;
        const int codigo = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
        const std::optional<LinhaCadastro> cor =
            ok && codigo > 0 ? BuscarCadastro(*trquery1, cadastros::cores(), codigo) : std::nullopt;
        dbcores->dados.field(QStringLiteral("DESCRICAO_COR")).setValue(cor ? QVariant(cor->nome) : QVariant());
        return cor ? QVariant(cor->codigo) : QVariant();
    });
    // A colour that no longer exists goes without a word.
    dbcores->conferirAposPostar = [this](db::RecordSet& r) -> std::optional<QString> {
        const db::Field cor = r.field(QStringLiteral("COR"));
        if (cor.isNull() || !BuscarCadastro(*trquery1, cadastros::cores(), cor.asInt()))
            return QString();
        return std::nullopt;
    };
    dbcores->aoEntrar = [this] { return gravarParaDetalhe(); };
    dbcores->definirColunas({
        {QStringLiteral("COR"), QStringLiteral("Cores"), 70},
        {QStringLiteral("DESCRICAO_COR"), QStringLiteral("Descrição das Cores"), 350, {}, {}, {}, {}, true},
    });
    const CadastroCodigo cores = cadastros::cores();
    dbcores->colunaCodigo(
        QStringLiteral("COR"),
        [this, cores] {
            PedidoPesquisa pedido;
            pedido.modo = QStringLiteral("n");
            pedido.indiceNome = cores.indiceNome;
            RestaurarTelaAtiva restaurar{windowTitle()};
            const RespostaPesquisa r = Pesquisar(pedido, [&cores] { AbrirFormulario(cores.classeConsulta, nullptr, true); });
            return r.escolheu() ? QString::number(r.codigo) : QString();
        },
        [this, cores] {
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(cores.classeCadastro, nullptr, true);
            return QString();
        });
    dbcores->colunaSaida = QStringLiteral("DESCRICAO_COR");
    dbcores->colunaChave = QStringLiteral("COR");
    dbcores->definirTeclas(keys());
}

void Tfrmcad_produto::montarDescricoes(QWidget* pagina)
{
    auto* v = new QVBoxLayout(pagina);
    dbdescricao = new GradeDetalhe(*trquery1, pagina);
    dbdescricao->setObjectName(QStringLiteral("dbdescricao"));
    dbdescricao->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente da descrição do produto ?");
    v->addWidget(dbdescricao);
    auto& d = dbdescricao->dados;
    d.setSelectSql(QStringLiteral("SELECT EMPRESA, PRODUTO, SEQ, DESCRICAO FROM PRODUTO_DESCRICAO "
                                  "WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO ORDER BY SEQ"));
    d.setInsertSql(QStringLiteral("INSERT INTO PRODUTO_DESCRICAO (EMPRESA, PRODUTO, SEQ, DESCRICAO) "
                                  "VALUES (:EMPRESA, :PRODUTO, :SEQ, :DESCRICAO)"));
    d.setModifySql(QStringLiteral("UPDATE PRODUTO_DESCRICAO SET DESCRICAO = :DESCRICAO WHERE EMPRESA = :OLD_EMPRESA "
                                  "AND PRODUTO = :OLD_PRODUTO AND SEQ = :OLD_SEQ"));
    d.setDeleteSql(QStringLiteral("DELETE FROM PRODUTO_DESCRICAO WHERE EMPRESA = :OLD_EMPRESA "
                                  "AND PRODUTO = :OLD_PRODUTO AND SEQ = :OLD_SEQ"));
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("PRODUTO")).setInt(query1->field(QStringLiteral("CADASTRO")).asInt());
    };
    dbdescricao->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        return proximaSequencia(QStringLiteral("PRODUTO_DESCRICAO"), dbdescricao);
    });
    d.setTextSetter(QStringLiteral("DESCRICAO"), [](db::Field, const QString& texto) {
        return textoOuNuloGrade(MaiusculasComAcentos(texto));
    });
    dbdescricao->conferirAposPostar = [](db::RecordSet& r) -> std::optional<QString> {
        if (r.field(QStringLiteral("DESCRICAO")).asString().trimmed().isEmpty())
            return QStringLiteral("Descrição do produto não informada. Verifique...");
        return std::nullopt;
    };
    dbdescricao->aoEntrar = [this] { return gravarParaDetalhe(); };
    dbdescricao->definirColunas({
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Produto"), 700, {}, {}, {}, {}, false,
         ui::CharCase::Upper},
    });
    dbdescricao->colunaSaida = QStringLiteral("DESCRICAO");
    dbdescricao->colunaChave = QStringLiteral("DESCRICAO");
    dbdescricao->definirTeclas(keys());
}

void Tfrmcad_produto::montarDesenhos(QWidget* pagina)
{
    auto* v = new QVBoxLayout(pagina);
    dbdesenho = new GradeDetalhe(*trquery1, pagina);
    dbdesenho->setObjectName(QStringLiteral("dbdesenho"));
    dbdesenho->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente deste desenho?");
    dbdesenho->novaLinhaAposExcluir = false;
    v->addWidget(dbdesenho);
    auto& d = dbdesenho->dados;
    d.setSelectSql(QStringLiteral(
        "SELECT P.EMPRESA, P.PRODUTO, P.DESENHO, D.DESCRICAO AS DESCRICAO_DESENHO, D.REVISAO, D.DATA_REVISAO, D.SETOR "
        "FROM PRODUTO_DESENHO P LEFT JOIN DESENHO D ON D.EMPRESA = P.EMPRESA AND D.CADASTRO = P.DESENHO "
        "WHERE P.EMPRESA = :EMPRESA AND P.PRODUTO = :PRODUTO ORDER BY P.DESENHO"));
    d.setInsertSql(QStringLiteral("INSERT INTO PRODUTO_DESENHO (EMPRESA, PRODUTO, DESENHO) "
                                  "VALUES (:EMPRESA, :PRODUTO, :DESENHO)"));
    d.setModifySql(QStringLiteral("UPDATE PRODUTO_DESENHO SET DESENHO = :DESENHO WHERE EMPRESA = :OLD_EMPRESA "
                                  "AND PRODUTO = :OLD_PRODUTO AND DESENHO = :OLD_DESENHO"));
    d.setDeleteSql(QStringLiteral("DELETE FROM PRODUTO_DESENHO WHERE EMPRESA = :OLD_EMPRESA "
                                  "AND PRODUTO = :OLD_PRODUTO AND DESENHO = :OLD_DESENHO"));
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("PRODUTO")).setInt(query1->field(QStringLiteral("CADASTRO")).asInt());
    };
    d.setTextSetter(QStringLiteral("DESENHO"),
                    [this](db::Field, const QString& texto) { return desenhoDigitado(texto); });
    d.beforePost = [](db::RecordSet& r) {
        if (!r.field(QStringLiteral("DESENHO")).isNull())
            return;
        if (r.state() == db::DatasetState::Insert) {
            r.cancel();
            throw ui::SilentAbort();
        }
        MensagemAtencao(QStringLiteral("Informe o desenho."), true);
    };
    // Entering saves the item, so no drawing row ever stands without its item.
    dbdesenho->aoEntrar = [this] { return gravarParaDetalhe(); };
    dbdesenho->definirColunas({
        {QStringLiteral("DESENHO"), QStringLiteral("Código"), 70},
        {QStringLiteral("DESCRICAO_DESENHO"), QStringLiteral("Descrição do Desenho"), 350, {}, {}, {}, {}, true},
        {QStringLiteral("REVISAO"), QStringLiteral("Nº Revisão"), 80, {}, {}, {}, {}, true},
        {QStringLiteral("DATA_REVISAO"), QStringLiteral("Data Revisão"), 90, {}, {}, {}, {}, true},
        {QStringLiteral("SETOR"), QStringLiteral("Setor"), 50, {}, {}, {}, {}, true},
    });
    dbdesenho->colunaCodigo(QStringLiteral("DESENHO"), [this] {
        PedidoPesquisa pedido;
        pedido.modo = QStringLiteral("n");
        pedido.indiceNome = QStringLiteral("IDXDESCRICAO_DESENHO");
        pedido.texto = edtdescricao->text();
        RestaurarTelaAtiva restaurar{windowTitle()};
        const RespostaPesquisa r =
            Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_desenho_producao"), nullptr, true); });
        // The lookup answers a drawing's code (text); nothing when none was chosen.
        return r.texto.trimmed();
    });
    dbdesenho->colunasPuladas = {QStringLiteral("DESCRICAO_DESENHO"), QStringLiteral("REVISAO"),
                                 QStringLiteral("DATA_REVISAO")};
    dbdesenho->colunaRetorno(QStringLiteral("SETOR"), QStringLiteral("DESENHO"));
    dbdesenho->definirTeclas(keys());
}

QVariant Tfrmcad_produto::desenhoDigitado(const QString& texto)
{
    auto& d = dbdesenho->dados;
    // Drawing codes are text of up to 10 characters, typed in upper case.
    const QString codigo = texto.trimmed().toUpper();
    std::optional<db::Query> q;
    if (!codigo.isEmpty() && codigo.size() <= 10) {
        trquery1->ensureActive();
        q.emplace(*trquery1, QStringLiteral("SELECT CADASTRO, DESCRICAO, REVISAO, DATA_REVISAO, SETOR FROM DESENHO "
                                            "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q->setString(QStringLiteral("CADASTRO"), codigo);
        q->open();
    }
    const bool achou = q && !q->isEmpty();
    const char* const colunas[] = {"DESCRICAO_DESENHO", "REVISAO", "DATA_REVISAO", "SETOR"};
    for (int i = 0; i < 4; ++i)
        d.field(QString::fromLatin1(colunas[i])).setValue(achou ? q->field(i + 1).value() : QVariant());
    if (!achou) {
        if (!texto.trimmed().isEmpty())
            MensagemAtencao(QStringLiteral("Código inválido"));
        return QVariant();
    }
    return codigo;
}

void Tfrmcad_produto::montarFci(QWidget* pagina)
{
    auto* v = new QVBoxLayout(pagina);
    qrfci_ = std::make_unique<db::EditableDataset>(*trquery1);
    qrfci_->setSelectSql(QStringLiteral(
        "SELECT F.NUMERO, F.DATA, F.ORIGEM, O.DESCRICAO AS DESCRICAO_ORIGEM, F.VALOR_MEDIO_VENDA, "
        "F.VALOR_CONTEUDO_IMPORTACAO, F.PERCENTUAL_CONTEUDO_IMPORTACAO, F.NUMERO_FCI, F.STATUS FROM FCI F "
        "LEFT JOIN ORIGEM_MERCADORIA O ON O.CADASTRO = F.ORIGEM "
        "WHERE F.EMPRESA = :EMPRESA AND F.PRODUTO = :PRODUTO"));
    dbfci = new QTableView(pagina);
    dbfci->setObjectName(QStringLiteral("dbfci"));
    dbfci->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbfci->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* modelo = new ui::DataTableModel(*qrfci_, dbfci);
    modelo->setColumns({
        {QStringLiteral("DATA"), QStringLiteral("Data"), 90},
        {QStringLiteral("DESCRICAO_ORIGEM"), QStringLiteral("Origem"), 200},
        {QStringLiteral("VALOR_MEDIO_VENDA"), QStringLiteral("Valor Médio Venda"), 110, {}, QStringLiteral(",0.00")},
        {QStringLiteral("VALOR_CONTEUDO_IMPORTACAO"), QStringLiteral("Valor Conteúdo Import."), 130, {},
         QStringLiteral(",0.00")},
        {QStringLiteral("PERCENTUAL_CONTEUDO_IMPORTACAO"), QStringLiteral("% Conteúdo Import."), 110, {},
         QStringLiteral(",0.00")},
        {QStringLiteral("NUMERO_FCI"), QStringLiteral("Número FCI"), 250},
        {QStringLiteral("STATUS"), QStringLiteral("Status"), 90},
    });
    modelo->setupView(dbfci);
    v->addWidget(dbfci);
}

void Tfrmcad_produto::definirSaidasGrades()
{
    QPointer<QWidget> grade = edtgrade_produto ? edtgrade_produto->codeEdit() : nullptr;
    dbcodigo_barra->destinosSaida = {dbgrade_fornecedor, grade, mmdetalhamento};
    dbgrade_fornecedor->destinosSaida = {grade, mmdetalhamento};
    dbcores->destinoSaida = btnGravar;
    dbdescricao->destinosSaida = {dbbase_composicao, dbcodigo_barra, dbgrade_fornecedor, grade, mmdetalhamento};
}

// ---- Loading and cancelling ----------------------------------------------------------------------

void Tfrmcad_produto::reabrirGradesIdentificacao(int produto)
{
    const auto parametros = [produto](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("PRODUTO"), produto);
    };
    for (GradeDetalhe* g : {dbdescricao, dbdesenho, dbcodigo_barra, dbgrade_fornecedor, dbcores})
        g->reabrir(parametros);
    qrfci_->close();
    if (fciMostrado_) {
        trquery1->ensureActive();
        parametros(*qrfci_);
        qrfci_->open();
    }
}

void Tfrmcad_produto::cancelarGrades()
{
    for (GradeDetalhe* g : {dbcodigo_barra, dbgrade_fornecedor, dbdescricao, dbcores})
        if (g)
            g->cancelar();
}

void Tfrmcad_produto::mostrarSaldoProduto()
{
    double saldo = 0;
    if (query1->isActive() && query1->state() != db::DatasetState::Insert &&
        !query1->field(QStringLiteral("CADASTRO")).isNull()) {
        trquery1->ensureActive();
        saldo = SaldoArmazenadoProduto(*trquery1, query1->field(QStringLiteral("CADASTRO")).asInt());
        // The header shows the balance as stored, and the next save compares with it.
        db::Field f = query1->field(QStringLiteral("SALDO"));
        if (f.asDouble() != saldo) {
            editarSeNavegando();
            f.setValue(saldo);
        }
        saldoMostrado_ = saldo;
    } else if (query1->isActive() && !query1->field(QStringLiteral("SALDO")).isNull()) {
        saldo = query1->field(QStringLiteral("SALDO")).asDouble();
    }
    lbtotal_codigo_barra->setText(QStringLiteral("T.O.T.A.L. ==>   ") + os::formatNumber(saldo, 3));
}
