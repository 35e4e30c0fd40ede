/*
 * Edits, copies, prints and mails a price list: a header in query1 and its items in the dbproduto
 * grid, both on the transaction trquery1. Loading a header reopens the grid on its number and
 * keeps the loaded values, which decide whether the header is stored again on entering the grid. A
 * typed product code fills the row from the product table, and leaving an amount cell recalculates
 * the totals. The print order comes back from a small dialog through the global FiltroPesquisa.
 * Construction depends on order: header and condition fields must exist before the grid is linked
 * to them.
 */
#include "commercial/umov_lista_tabela_preco.h"

#include "commercial/lista_tabela_preco.h"
#include "frames/formularios.h"
#include "commercial/pesquisa_commercial.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "parties/estados.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/report/preview.h"
#include "platform/ui/dialogs.h"
#include "platform/os/numbers.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Built once at load: OBSERVACAO_01 to OBSERVACAO_14, the number padded with a zero to two digits.
// The constructor indexes it from 0, so element 0 is OBSERVACAO_01; the 14 here and the 14 in that
// loop must change together.
const QStringList colunasObservacao = [] {
    QStringList c;
    for (int i = 1; i <= 14; ++i)
        c << QStringLiteral("OBSERVACAO_%1").arg(i, 2, 10, QLatin1Char('0'));
    return c;
}();

// Gathers what the base registration screen is told about the table: key, description, search
// screen, indexes, defaults and the test for a list in use. It is evaluated as an argument of the
// base constructor, so it must not depend on any widget or member of this screen.
DeclaracaoCadastro declaracaoLista()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("LISTA_TABELA_PRECO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("DESCRICAO_LISTA");
    d.rotuloDescricao = QStringLiteral("Descrição da Lista da Tabela de Preço");
    d.classeConsulta = QStringLiteral("Tfrmcons_lista_tabela_preco");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_LISTA_TABELA_PRECO");
    d.indiceAlternativo = QStringLiteral("IDXNUMERO_LISTA_TABELA_PRECO");
    d.modoPesquisa = QStringLiteral("s");
    d.textoPesquisaDescricao = false;
    d.commitRetaining = true;
    d.novoRegistroSomentePeloBotao = true;
    d.abreComConsulta = false;
    d.legendaLimpar = QStringLiteral("Limpar");
    // A new list starts with INATIVO at "1". The column holds a text code, not a boolean; in
    // PRODUTO the code that lerProduto refuses as inactive is "2".
    d.padroes = {{QStringLiteral("INATIVO"), QStringLiteral("1")}};
    // Customers and documents that name the list keep it.
    d.usoRegistro = [](db::Transaction& tr, const QVariant& codigo) {
        // Each pair is a table and the column where it stores the number of a price list. Another
        // table that refers to lists needs its own pair here, or its rows are left out when the
        // use of a list is checked.
        return TabelasQueUsam(tr,
                              {{QStringLiteral("CLIENTE"), QStringLiteral("TABELA_PRECO_VENDA")},
                               {QStringLiteral("PEDIDO_VENDA"), QStringLiteral("TABELA_PRECO_VENDA")},
                               {QStringLiteral("NOTA"), QStringLiteral("TABELA_PRECO_VENDA")},
                               {QStringLiteral("CONTROLE_INTERNO"), QStringLiteral("TABELA_PRECO_VENDA")}},
                              codigo);
    };
    return d;
}

} // namespace

// ---- Order of the printed items ------------------------------------------------------------

Tfrmmov_lista_tabela_preco_ordenacao_impressao::Tfrmmov_lista_tabela_preco_ordenacao_impressao(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_lista_tabela_preco_ordenacao_impressao"), parent)
{
    setWindowTitle(QStringLiteral("Selecione a Impressão..."));
    // Part of the screen that opened it: no access check of its own.
    setChecksAccess(false);
    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral(" Ordenar Itens da Listagem por:  "), this);
    auto* g = new QHBoxLayout(grupo);
    rbdescricao = new QRadioButton(QStringLiteral("Descrição"), grupo);
    rbcadastro = new QRadioButton(QStringLiteral("Cadastro"), grupo);
    // Radio buttons in one group box exclude each other and one is checked from the start, so the
    // click handler needs to test only rbcadastro: if it is not checked, the order is "Descrição".
    rbdescricao->setChecked(true);
    g->addWidget(rbdescricao);
    g->addWidget(rbcadastro);
    raiz->addWidget(grupo);
    auto* botoes = new QHBoxLayout;
    btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnSair->setObjectName(QStringLiteral("btnSair"));
    botoes->addStretch();
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnSair);
    raiz->addLayout(botoes);
    connect(btnImprimir, &QPushButton::clicked, this, [this] {
        // Emptied first so that nothing from an earlier search stays beside the order. The order
        // must be set before accept(), because perguntarOrdem reads it as soon as exec() returns.
        FiltroPesquisa.limpar();
        FiltroPesquisa.tipo = rbcadastro->isChecked() ? QStringLiteral("Cadastro") : QStringLiteral("Descrição");
        accept();
    });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    declareButtonRole(btnSair, ButtonRole::ClosesWindow);
    keys().setEnterAsTab(true);
}

// ---- The list screen ---------------------------------------------------------------------

Tfrmmov_lista_tabela_preco::Tfrmmov_lista_tabela_preco(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_lista_tabela_preco"), QStringLiteral("Lista da Tabela de Preços..."),
                       declaracaoLista(), parent)
{
    AbrirParametrosEmpresa();
    // Product and tax lookups have their own read-committed transaction: they see prices other
    // users have committed, and they stay apart from trquery1, where the list is written and where
    // copiar may roll back.
    trproduto_ = std::make_unique<db::Transaction>(
        dm->Interbase, db::readCommittedNoWait());
    edtCadastro->setObjectName(QStringLiteral("edtnumero"));
    lbCadastro->setText(QStringLiteral("Número"));
    edtdescricao->setObjectName(QStringLiteral("edtdescricao_lista"));
    edtdescricao->setMaximumLength(80);
    edtdata_vigencia = adicionarTexto(QStringLiteral("Data Vigência"), QStringLiteral("DATA_INICIO_VIGENCIA"));
    edtdata_vigencia->setObjectName(QStringLiteral("edtdata_vigencia"));
    edtdata_vigencia->setMaximumWidth(110);
    edtnumero_lista = adicionarTextoPesquisa(QStringLiteral("Número da Lista"), QStringLiteral("NUMERO_LISTA"));
    edtnumero_lista->setObjectName(QStringLiteral("edtnumero_lista"));
    edtnumero_lista->setMaximumLength(20);
    cbestado = new ui::DataComboBox(this);
    cbestado->setObjectName(QStringLiteral("cbestado"));
    // The empty first entry allows a list without a state; recalcularItem then passes an empty
    // string to the tax lookup.
    cbestado->setTextItems(QStringList{QString()} + SiglasEstados());
    cbestado->bind(dsquery, QStringLiteral("ESTADO"));
    cbestado->setMaximumWidth(70);
    adicionarCampo(QStringLiteral("Estado"), cbestado);
    edtvalor_embalagem = adicionarTexto(QStringLiteral("Valor Emb."), QStringLiteral("VALOR_EMBALAGEM"));
    edtvalor_embalagem->setObjectName(QStringLiteral("edtvalor_embalagem"));
    edtvalor_embalagem->setDisplayFormat(QStringLiteral(",0.00"));
    edtvalor_embalagem->setEditFormat(QStringLiteral("0.00"));
    edtvalor_embalagem->setMaximumWidth(100);
    juntarNaLinha(edtdata_vigencia, edtnumero_lista);
    juntarNaLinha(cbestado, edtvalor_embalagem);

    auto* condicoes = new QGroupBox(QStringLiteral(" Condições Gerais de Venda "), this);
    auto* formCondicoes = new QFormLayout(condicoes);
    formCondicoes->setVerticalSpacing(1);
    adicionarAbaixoDoFormulario(condicoes);
    // From here to adicionarEm(nullptr) the added fields go into the conditions box instead of the
    // main form: the fourteen lines and the "Inativo" box.
    adicionarEm(formCondicoes);
    for (int i = 0; i < 14; ++i) {
        ui::DataLineEdit* e = adicionarTexto(QString(), colunasObservacao[i]);
        e->setObjectName(QStringLiteral("edtobservacao_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        e->setMaximumLength(120);
        observacoes << e;
    }
    cbinativo = adicionarMarcador(QStringLiteral("Inativo"), QStringLiteral("INATIVO"));
    cbinativo->setObjectName(QStringLiteral("cbinativo"));
    adicionarEm(nullptr);
    // The items stand between the header and the conditions.
    montarItens();
    // Needs both ends built: montarItens has just created dbproduto, and the loop above has filled
    // observacoes, whose first() may not be called on an empty list.
    dbproduto->destinoSaida = observacoes.first();

    // Each button is placed by naming the one before it, so btnnovo, btnImprimir and btnemail must
    // be created in this order.
    btnnovo = adicionarBotao(QStringLiteral("Novo"), QStringLiteral("btnnovo"), btnExcluir);
    btnImprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnImprimir"), btnnovo);
    btnemail = adicionarBotao(QStringLiteral("E-mail"), QStringLiteral("btnemail"), btnImprimir);
    declareAction(QStringLiteral("novo"), {[this](ui::Trigger) { copiar(); }, btnnovo});
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger) { imprimir(); }, btnImprimir});
    declareAction(QStringLiteral("email"), {[this](ui::Trigger) { enviarEmail(); }, btnemail});

    exigirTexto(edtnumero_lista, QStringLiteral("Número da Lista"), QStringLiteral("NUMERO_LISTA"));
    montar();
}

// Builds the item grid on trquery1, the header's own transaction, so that items and header are
// committed or undone together. It sets the SQL, the numbering, the checks before storing, the
// product search and the movement between cells. edtdata_vigencia must already exist, since it is
// handed over below as the target for moving up out of the grid.
void Tfrmmov_lista_tabela_preco::montarItens()
{
    dbproduto = new GradeDetalhe(*trquery1, this);
    GradeDetalhe* g = dbproduto;
    g->setObjectName(QStringLiteral("dbproduto"));
    g->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Item da Lista da Tabela de Preço ?");
    g->setMinimumHeight(200);
    g->setMinimumWidth(1180);
    adicionarAbaixoDoFormulario(g);
    // One column list serves the select, the insert and the update, so a new item column is added
    // here once. The separator must stay exactly a comma and one space, because the parameter list
    // and the SET list are made by replacing it or splitting on it. PRODUTO and the key columns
    // are added to each statement separately.
    const QString valores = QStringLiteral(
        "PRECO_VENDA, IPI, VALOR_FRETE, VALOR_LAMINADO, VALOR_NF, VALOR_SUBSTITUICAO_TRIBUTARIA, VALOR_VENDA_TOTAL, "
        "VALOR_PRODUTO_LAMINADO, VALOR_VENDA_FRETE, VALOR_VENDA_LAMINADO, VALOR_TOTAL_GERAL, DESCRICAO, UNIDADE");
    auto& d = g->dados;
    d.setSelectSql(QStringLiteral("SELECT EMPRESA, NUMERO, SEQ, PRODUTO, %1 FROM IT_LISTA_TABELA_PRECO "
                                  "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ")
                       .arg(valores));
    // Turns "PRECO_VENDA, IPI" into ":PRECO_VENDA, :IPI": the leading colon serves the first name,
    // the replacement the others.
    QString parametros = QStringLiteral(":") + QString(valores).replace(QStringLiteral(", "), QStringLiteral(", :"));
    d.setInsertSql(QStringLiteral("INSERT INTO IT_LISTA_TABELA_PRECO (EMPRESA, NUMERO, SEQ, PRODUTO, %1) "
                                  "VALUES (:EMPRESA, :NUMERO, :SEQ, :PRODUTO, %2)")
                       .arg(valores, parametros));
    // Makes one assignment per column, such as "IPI = :IPI", with PRODUTO in front. EMPRESA,
    // NUMERO and SEQ are not assigned and the row is found by their OLD_ values, so an edit cannot
    // move an item to another list or position.
    QStringList sets;
    for (const QString& c : (QStringLiteral("PRODUTO, ") + valores).split(QStringLiteral(", ")))
        sets << c + QStringLiteral(" = :") + c;
    d.setModifySql(QStringLiteral("UPDATE IT_LISTA_TABELA_PRECO SET %1 WHERE EMPRESA = :OLD_EMPRESA "
                                  "AND NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ")
                       .arg(sets.join(QStringLiteral(", "))));
    d.setDeleteSql(QStringLiteral("DELETE FROM IT_LISTA_TABELA_PRECO WHERE EMPRESA = :OLD_EMPRESA "
                                  "AND NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    // Ties the new row to the company and to the header's number, which must therefore be known
    // before a row is added. SEQ is left to the numbering below.
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("NUMERO")).setInt(query1->field(QStringLiteral("NUMERO")).asInt());
    };
    // The next number is the highest one plus one, read in the same transaction so that items not
    // yet committed count too. With 1, 2 and 3 present the new item gets 4; if 2 is deleted it
    // still gets 4, but if 3 is deleted the number 3 is used again.
    g->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        trquery1->ensureActive();
        db::Query q(*trquery1, QStringLiteral("SELECT MAX(SEQ) FROM IT_LISTA_TABELA_PRECO WHERE EMPRESA = :EMPRESA "
                                              "AND NUMERO = :NUMERO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("NUMERO"), query1->field(QStringLiteral("NUMERO")).asInt());
        q.open();
        return q.field(0).asInt() + 1;
    });
    // The text typed in PRODUTO goes through lerProduto, and what that returns becomes the value
    // of the field. An unknown or inactive product returns null, which beforePost then refuses.
    d.setTextSetter(QStringLiteral("PRODUTO"), [this](db::Field, const QString& texto) { return lerProduto(texto); });
    // An item is stored only with a registered product and a price.
    d.beforePost = [](db::RecordSet& r) {
        if (r.field(QStringLiteral("PRODUTO")).isNull()) {
            MensagemAtencao(QStringLiteral("Produto não informado ou inexistente. Verifique..."));
            // The user has already been told, so the post is stopped by an exception that carries
            // no message of its own.
            throw ui::SilentAbort();
        }
        // The negated comparison refuses zero, negative values and NaN alike. Zero is what
        // lerProduto leaves for a product it did not accept or one without a price.
        if (!(r.field(QStringLiteral("PRECO_VENDA")).asDouble() > 0)) {
            MensagemAtencao(QStringLiteral("Preço de Venda do Produto não Informado. Verifique..."));
            throw ui::SilentAbort();
        }
    };
    // A row counts as untouched only while product and price are both null; either one alone makes
    // it a started item.
    g->linhaIntocada = [](const db::RecordSet& r) {
        return r.field(QStringLiteral("PRODUTO")).isNull() && r.field(QStringLiteral("PRECO_VENDA")).isNull();
    };
    // Compares the header with the values kept by registroCarregado, so that a header changed
    // since loading is stored before its items are touched.
    g->aoEntrar = [this] { return GravarAntesDaGradeSeAlterado(*this, valoresCarregados_); };
    const QString v = QStringLiteral(",0.00"), e = QStringLiteral("0.00");
    // Positions matter: prepararTela addresses the columns by index, from PRODUTO at 0 to
    // VALOR_TOTAL_GERAL at 11, so inserting or moving one here means changing the indexes there.
    // IPI and VALOR_VENDA_LAMINADO are stored with the item but have no column.
    g->definirColunas({
        {QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 70, {}, QStringLiteral("0"), QStringLiteral("0")},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Produto"), 235, {}, {}, {}, {}, true},
        {QStringLiteral("UNIDADE"), QStringLiteral("UN"), 35, {}, {}, {}, {}, true},
        {QStringLiteral("PRECO_VENDA"), QStringLiteral("Preço Venda"), 85, {}, v, e},
        {QStringLiteral("VALOR_FRETE"), QStringLiteral("Valor Frete"), 80, {}, v, e},
        {QStringLiteral("VALOR_LAMINADO"), QStringLiteral("Valor Laminado"), 90, {}, v, e},
        {QStringLiteral("VALOR_NF"), QStringLiteral("Base ST"), 80, {}, v, e},
        {QStringLiteral("VALOR_SUBSTITUICAO_TRIBUTARIA"), QStringLiteral("Valor S.T."), 80, {}, v, e},
        {QStringLiteral("VALOR_VENDA_TOTAL"), QStringLiteral("Total"), 80, {}, v, e, {}, true},
        {QStringLiteral("VALOR_PRODUTO_LAMINADO"), QStringLiteral("Prod. + Lam."), 85, {}, v, e, {}, true},
        {QStringLiteral("VALOR_VENDA_FRETE"), QStringLiteral("Total + Emb."), 85, {}, v, e, {}, true},
        {QStringLiteral("VALOR_TOTAL_GERAL"), QStringLiteral("Total Geral"), 85, {}, v, e, {}, true},
    });
    // Returns the chosen code as text, just as if it had been typed; an empty string means the
    // search was left without a choice.
    g->colunaCodigo(QStringLiteral("PRODUTO"), [this]() -> QString {
        PedidoPesquisa pedido;
        pedido.modo = QStringLiteral("n");
        pedido.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
        pedido.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
        pedido.filtro.tipo = QStringLiteral("Produto");
        const RespostaPesquisa r = PesquisarNaTela(pedido, QStringLiteral("Tfrmcons_produto"), windowTitle());
        return r.escolheu() ? QString::number(r.codigo) : QString();
    });
    for (const char* c : {"PRECO_VENDA", "VALOR_FRETE", "VALOR_LAMINADO", "VALOR_NF", "VALOR_SUBSTITUICAO_TRIBUTARIA"})
        g->colunaDecimal(QString::fromLatin1(c));
    g->colunasPuladas = {QStringLiteral("DESCRICAO"), QStringLiteral("UNIDADE")};
    g->pularAoEntrar = true;
    // Leaving one of the five typed amounts starts the calculation and tells it which cell was
    // left. PRODUTO is not in the table because lerProduto schedules its own calculation. Other
    // columns are simply let go.
    g->aoSairColuna = [this](const QString& campo) {
        static const QHash<QString, CelulaListaPreco> celulas = {
            {QStringLiteral("PRECO_VENDA"), CelulaListaPreco::PrecoVenda},
            {QStringLiteral("VALOR_FRETE"), CelulaListaPreco::ValorFrete},
            {QStringLiteral("VALOR_LAMINADO"), CelulaListaPreco::ValorLaminado},
            {QStringLiteral("VALOR_NF"), CelulaListaPreco::BaseSt},
            {QStringLiteral("VALOR_SUBSTITUICAO_TRIBUTARIA"), CelulaListaPreco::ValorSt}};
        if (celulas.contains(campo))
            recalcularItem(celulas.value(campo));
        return true;
    };
    g->colunaRetorno(QStringLiteral("PRECO_VENDA"), QStringLiteral("PRODUTO"));
    g->colunaSaida = QStringLiteral("PRECO_VENDA");
    // True while the row has no description, which is the sign that no product has been found for
    // it, so Enter on such a row can leave the grid.
    g->saiNoEnter = [this] {
        const db::Field f = dbproduto->dados.field(QStringLiteral("DESCRICAO"));
        return f.isNull() || f.asString().trimmed().isEmpty();
    };
    g->colunaSubida = QStringLiteral("PRODUTO");
    g->destinoSubida = edtdata_vigencia;
    g->definirTeclas(keys());
}

// Looks the typed code up for the current company, copies the product's data into the row and
// returns the code to be stored. For an unknown or inactive product it returns null, blanks
// description and unit and zeroes price and IPI, so that nothing of the previous product stays on
// the row.
QVariant Tfrmmov_lista_tabela_preco::lerProduto(const QString& texto)
{
    auto& d = dbproduto->dados;
    const auto limpar = [&d] {
        d.field(QStringLiteral("DESCRICAO")).setNull();
        d.field(QStringLiteral("UNIDADE")).setNull();
        d.field(QStringLiteral("PRECO_VENDA")).setDouble(0);
        d.field(QStringLiteral("IPI")).setDouble(0);
        return QVariant();
    };
    trproduto_->ensureActive();
    db::Query q(*trproduto_, QStringLiteral("SELECT CADASTRO, DESCRICAO, UNIDADE, PRECO_VENDA, IPI, INATIVO FROM PRODUTO "
                                            "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    // The added zero turns empty text into "0", and " 25 " into "025", read as 25. Text that is
    // not a number fails the conversion, for which toInt also returns 0, so it ends as a lookup of
    // code 0.
    q.setInt(QStringLiteral("CADASTRO"), (QStringLiteral("0") + texto.trimmed()).toInt());
    q.open();
    if (q.isEmpty())
        return limpar();
    if (q.field(QStringLiteral("INATIVO")).asString() == QStringLiteral("2")) {
        MensagemAtencao(QStringLiteral("O Item  ") + q.field(QStringLiteral("DESCRICAO")).asString() +
                        QStringLiteral("  está inativo."));
        return limpar();
    }
    d.field(QStringLiteral("DESCRICAO")).setString(q.field(QStringLiteral("DESCRICAO")).asString());
    d.field(QStringLiteral("UNIDADE")).setString(q.field(QStringLiteral("UNIDADE")).asString());
    // A null amount counts as 0; others are rounded to two decimals with halves away from zero, so
    // 10.126 becomes 10.13.
    const auto r2 = [&q](const char* c) {
        const db::Field f = q.field(QString::fromLatin1(c));
        return f.isNull() ? 0.0 : os::roundHalfAway(f.asDouble(), 2);
    };
    d.field(QStringLiteral("PRECO_VENDA")).setDouble(r2("PRECO_VENDA"));
    d.field(QStringLiteral("IPI")).setDouble(r2("IPI"));
    const int codigo = q.field(QStringLiteral("CADASTRO")).asInt();
    // Queued because this function runs before its result is stored: PRODUTO still holds the old
    // value, and recalcularItem reads that field and gives up when it is null. When the event loop
    // makes the call, the new code is in place.
    QMetaObject::invokeMethod(this, [this] { recalcularItem(CelulaListaPreco::PrecoVenda); }, Qt::QueuedConnection);
    return codigo;
}

// Recalculates the current row from its amounts, the header's state and packaging value and the
// product's tax data; celula says which cell caused it. Six results are written back, the
// substitution value and the five totals, while price, freight, laminate and substitution base
// stay as typed.
void Tfrmmov_lista_tabela_preco::recalcularItem(CelulaListaPreco celula)
{
    auto& d = dbproduto->dados;
    // There is nothing to calculate on a closed dataset, on an empty one that is not being edited,
    // or on a row without a product. An empty dataset in insert state goes on, since that is the
    // first item being typed.
    if (!d.isActive() || (d.isEmpty() && d.state() == db::DatasetState::Browse) ||
        d.field(QStringLiteral("PRODUTO")).isNull())
        return;
    ItemListaPreco i;
    i.precoVenda = d.field(QStringLiteral("PRECO_VENDA")).asDouble();
    i.valorFrete = d.field(QStringLiteral("VALOR_FRETE")).asDouble();
    i.valorLaminado = d.field(QStringLiteral("VALOR_LAMINADO")).asDouble();
    i.valorNf = d.field(QStringLiteral("VALOR_NF")).asDouble();
    i.valorSubstituicao = d.field(QStringLiteral("VALOR_SUBSTITUICAO_TRIBUTARIA")).asDouble();
    const QString estado = query1->field(QStringLiteral("ESTADO")).isNull()
                               ? QString()
                               : query1->field(QStringLiteral("ESTADO")).asString().trimmed();
    const TributacaoListaPreco t =
        LerTributacaoItemLista(*trproduto_, EmpresaAtual, estado, d.field(QStringLiteral("PRODUTO")).asInt());
    const ItemListaPreco r =
        CalcularItemListaPreco(i, celula, query1->field(QStringLiteral("VALOR_EMBALAGEM")).asDouble(),
                               ParametroAtivo(QStringLiteral("CALCULA_ST_LISTA_TABELA_PRECO")), t);
    // Only a row at rest has to be opened for editing before its fields are set; one already being
    // inserted or edited keeps its state.
    if (d.state() == db::DatasetState::Browse)
        d.edit();
    d.field(QStringLiteral("VALOR_SUBSTITUICAO_TRIBUTARIA")).setDouble(r.valorSubstituicao);
    d.field(QStringLiteral("VALOR_VENDA_TOTAL")).setDouble(r.valorVendaTotal);
    d.field(QStringLiteral("VALOR_VENDA_FRETE")).setDouble(r.valorVendaFrete);
    d.field(QStringLiteral("VALOR_PRODUTO_LAMINADO")).setDouble(r.valorProdutoLaminado);
    d.field(QStringLiteral("VALOR_VENDA_LAMINADO")).setDouble(r.valorVendaLaminado);
    d.field(QStringLiteral("VALOR_TOTAL_GERAL")).setDouble(r.valorTotalGeral);
}

// When the substitution parameter is off, columns 6 to 8 (Base ST, Valor S.T. and Total) are
// hidden, and the description takes over 160 of the 240 they occupied, going from 235 to 395. The
// indexes follow definirColunas in montarItens.
void Tfrmmov_lista_tabela_preco::prepararTela()
{
    const bool st = ParametroAtivo(QStringLiteral("CALCULA_ST_LISTA_TABELA_PRECO"));
    dbproduto->setColumnWidth(1, st ? 235 : 395);
    for (int c : {6, 7, 8})
        dbproduto->setColumnHidden(c, !st);
}

void Tfrmmov_lista_tabela_preco::registroCarregado()
{
    // A header that is closed or still being inserted has no items of its own, so 0 is bound
    // instead of its number and the rows of the list shown before do not remain.
    const bool novo = !query1->isActive() || query1->state() == db::DatasetState::Insert;
    const int lista = novo ? 0 : query1->field(QStringLiteral("NUMERO")).asInt();
    dbproduto->reabrir([lista](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("NUMERO"), lista);
    });
    // Renewed on each load; otherwise aoEntrar would compare this header with the values of the
    // previous one.
    valoresCarregados_.guardar(*query1);
}

bool Tfrmmov_lista_tabela_preco::verificarCampos()
{
    // Moves what is typed in the fields into the record first, so that the base checks and the
    // date test below see it.
    dsquery->storeAll();
    if (!TfrmCadastroBase::verificarCampos())
        return false;
    const db::Field data = query1->field(QStringLiteral("DATA_INICIO_VIGENCIA"));
    if (data.isNull() || !data.asDate().isValid()) {
        MensagemAtencao(QStringLiteral("Data Início da Vigência não Informada ou Inválida. Verifique..."));
        focar(edtdata_vigencia);
        return false;
    }
    // Reached only when the header has passed; a refusal above returns earlier and leaves the row
    // being typed in the grid alone.
    dbproduto->cancelar();
    return true;
}

// Removes the items within the transaction received and does not commit, so their deletion stands
// or falls with whatever else the caller does in it.
void Tfrmmov_lista_tabela_preco::excluirDetalhes(db::Transaction& tr)
{
    db::Query q(tr, QStringLiteral("DELETE FROM IT_LISTA_TABELA_PRECO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("NUMERO"), query1->field(QStringLiteral("NUMERO")).asInt());
    q.execute();
}

QString Tfrmmov_lista_tabela_preco::referenciaLog(const QVariant& codigo) const
{
    return QStringLiteral("Número ") + codigo.toString() + QStringLiteral("  Nº Lista ") +
           query1->field(QStringLiteral("NUMERO_LISTA")).asString();
}

QString Tfrmmov_lista_tabela_preco::observacaoLog() const
{
    return query1->field(QStringLiteral("DESCRICAO_LISTA")).asString();
}

// Offers the printout after a save started by button or key. A save with another origin raises no
// question.
void Tfrmmov_lista_tabela_preco::aposGravar(const QVariant&)
{
    const ui::Trigger origem = origemGravacao();
    if (origem == ui::Trigger::Button || origem == ui::Trigger::Key)
        imprimir(true);
}

// Copies the list whose number stands in the code field. The number must exist in the table and
// the user must agree; the copy is then committed and the screen cleared, without opening the new
// list.
void Tfrmmov_lista_tabela_preco::copiar()
{
    const int atual = codigoDigitado();
    trquery1->ensureActive();
    {
        db::Query q(*trquery1, QStringLiteral("SELECT NUMERO FROM LISTA_TABELA_PRECO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("NUMERO"), atual);
        q.open();
        if (q.isEmpty()) {
            MensagemAtencao(QStringLiteral("Nº da Lista da Tabela de Preço não encontrado ou Inexistente. Verifique..."));
            limpar();
            return;
        }
    }
    if (!Confirmar(QStringLiteral("Desejas Gerar uma Nova Lista de Tabela de Preços ?")))
        return;
    try {
        CopiarListaTabelaPreco(*trquery1, EmpresaAtual, atual);
        // The retaining forms keep the transaction open for query1 and the grid, which work on it
        // too. On failure the partial copy is undone and the exception goes on, so limpar() is not
        // reached and the screen keeps its contents.
        trquery1->commitRetaining();
    } catch (...) {
        trquery1->rollbackRetaining();
        throw;
    }
    limpar();
}

// Runs the order dialog and returns what it left in FiltroPesquisa. The filter is emptied before,
// so that an old search type cannot pass for an answer, and after, so that the order does not
// reach the next search; the answer must be copied between the two.
QString Tfrmmov_lista_tabela_preco::perguntarOrdem()
{
    FiltroPesquisa.limpar();
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        Tfrmmov_lista_tabela_preco_ordenacao_impressao dialogo(this);
        dialogo.exec();
    }
    const QString ordem = FiltroPesquisa.tipo;
    FiltroPesquisa.limpar();
    return ordem;
}

// On request the list is stored first and its number read from query1. After a save that step is
// skipped and the number comes from the code field. The destination is asked only when the report
// has something to show.
void Tfrmmov_lista_tabela_preco::imprimir(bool pelaGravacao)
{
    if (!pelaGravacao && !GravarAntesDaGrade(*this))
        return;
    const int lista = pelaGravacao ? codigoDigitado() : query1->field(QStringLiteral("NUMERO")).asInt();
    NumeroDocumento = lista;
    if (!Confirmar(QStringLiteral("Desejas Imprimir a Lista da Tabela de Preço ?")))
        return;
    // The order dialog runs while these arguments are evaluated, thus after the confirmation and
    // before the report is built.
    RelatorioListaTabelaPreco relatorio(EmpresaAtual, lista, perguntarOrdem(), false);
    if (relatorio.vazio()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return;
    }
    const int destino = PerguntarDestinoRelatorio(false, false, this);
    relatorio.relatorio().setPaperCode(TipoPapel);
    SaidaRelatorio(relatorio.relatorio(), destino, this, true);
    report::closeAllPreviews();
}

// Follows the steps of imprimir on request, but builds the report with the last argument true and
// hands it to the mail routine instead of asking for a destination.
void Tfrmmov_lista_tabela_preco::enviarEmail()
{
    if (!GravarAntesDaGrade(*this))
        return;
    const int lista = query1->field(QStringLiteral("NUMERO")).asInt();
    NumeroDocumento = lista;
    if (!Confirmar(QStringLiteral("Desejas Enviar a Lista da Tabela de Preço por E-mail ?")))
        return;
    RelatorioListaTabelaPreco relatorio(EmpresaAtual, lista, perguntarOrdem(), true);
    if (relatorio.vazio()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return;
    }
    EnviarListaTabelaPrecoPorEmail(relatorio, lista, PastaServidor);
}
