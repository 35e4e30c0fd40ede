/*
 * Edits the assembly of one quote item as three lists (cuts, pieces, services), with a footer that
 * turns their sums into the item's price. A typed cell passes through the handlers set in
 * montarGrade and reprices its row; after a row is posted or deleted, resomar sums the table again
 * and TotalizarMontagem carries the footer into item_. The work runs in the caller's transaction
 * behind ponto_, so the rows are undone at destruction unless concluir was called.
 * ProdutoMontagemAtual holds the chosen model and is shared with the lookup; at zero, screenShown
 * asks for one. The flags carregando_, lendoMaterial_ and fechando_ mute handlers during copying,
 * lookup and closing.
 */
#include "sales/umov_orcamento_montagem.h"

#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uprogresso.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edit_mask.h"
#include "products/ucad_produto_montagem.h"
#include "sales/ucons_produto_montagem.h"
#include "services/globais.h"
#include "services/globais_vendas.h"
#include "services/mensagens.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// In these patterns 0 is a digit that is shown in any case and # one shown when present: measures
// get two to six decimals, quantities none to four, totals two.
const QString kFormatoMedidaMontagem = QStringLiteral(",0.00####");
const QString kFormatoQuantidadeMontagem = QStringLiteral(",0.####");
const QString kFormatoTotalMontagem = QStringLiteral(",0.00");

// A missing or null field counts as 0, so blank cells and columns of an unmatched LEFT JOIN can
// enter the arithmetic without a check at each use.
double numeroCampoMontagem(const db::Field& f)
{
    return f.isValid() && !f.isNull() ? f.asDouble() : 0.0;
}

// The cut row as its computed values read it.
LinhaCorteMontagem linhaCorteDe(const std::function<db::Field(const char*)>& campo)
{
    // The accessor decides which row is read: linhaCorteAtual passes the current one, somarPesos
    // one by index. Both share this mapping, so a new input of the calculation is added here once.
    LinhaCorteMontagem l;
    l.comprimentoPadrao = numeroCampoMontagem(campo("COMPRIMENTO_PADRAO"));
    l.comprimentoPadrao2 = numeroCampoMontagem(campo("COMPRIMENTO_PADRAO_2"));
    l.pesoPadrao = numeroCampoMontagem(campo("PESO_PADRAO"));
    l.custo = numeroCampoMontagem(campo("CUSTO"));
    l.quebra = campo("QUEBRA").asString();
    l.quantidade = numeroCampoMontagem(campo("QUANTIDADE"));
    l.comprimento = numeroCampoMontagem(campo("COMPRIMENTO"));
    l.comprimento2 = numeroCampoMontagem(campo("COMPRIMENTO_2"));
    return l;
}

// The lambda holds the dataset by reference, which is enough because linhaCorteDe finishes with it
// before returning.
LinhaCorteMontagem linhaCorteAtual(const db::RecordSet& d)
{
    return linhaCorteDe([&d](const char* c) { return d.field(QLatin1String(c)); });
}

// Computed amounts are read-only and refuse the focus, so Tab moves between the typed ones; code
// can still set their text.
QLineEdit* campoRodapeMontagem(QWidget* pai, const char* nome, bool editavel)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(110);
    if (!editavel) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

} // namespace

// One of the three lists of the item: its grid, table and row number.
struct Tfrmmov_orcamento_montagem::Lista {
    // The pointers do not own their widgets, which are created under Qt parents.
    GradeDetalhe* grade = nullptr;
    // campoNumero is the column that numbers the rows within one item and completes the key of the
    // table.
    QString tabela, campoNumero;
    // Both false means the list of pieces.
    bool corte = false, servico = false;
    QLabel* rotulo = nullptr;
    // Filled in once the footer exists, near the end of the constructor; resomar must not run
    // before that.
    QLineEdit* total = nullptr;
};

// The transaction and the item are kept by reference, so both have to outlive the screen. Changes
// to item_ reach the caller's object at once, not on closing.
Tfrmmov_orcamento_montagem::Tfrmmov_orcamento_montagem(db::Transaction& transacao, ItemOrcamento& item, QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_orcamento_montagem"), parent), tr_(transacao), item_(item)
{
    setWindowTitle(QStringLiteral("Orçamento - Montagem"));
    // Part of the screen that opened it: no access check of its own.
    setChecksAccess(false);
    // Set before anything is written, so the rows of this visit can be undone without ending the
    // caller's transaction.
    ponto_.emplace(tr_, "MONTAGEM_ITEM_ORCAMENTO");

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Produto"), this));
    edtcodigo = new QLineEdit(this);
    edtcodigo->setObjectName(QStringLiteral("edtcodigo"));
    edtcodigo->setMaximumWidth(80);
    edtdescricao = new QLineEdit(this);
    edtdescricao->setObjectName(QStringLiteral("edtdescricao"));
    topo->addWidget(edtcodigo);
    topo->addWidget(edtdescricao, 2);
    topo->addWidget(new QLabel(QStringLiteral("Montagem"), this));
    edtmontagem = new QLineEdit(this);
    edtmontagem->setObjectName(QStringLiteral("edtmontagem"));
    edtmontagem->setMaximumWidth(70);
    // Nine digits at most, so the number fits an int (999999999 is below 2147483647). An empty
    // field is accepted too and is dealt with in sairMontagem.
    edtmontagem->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), edtmontagem));
    edtmontagem->installEventFilter(this);
    btnmontagem = new QToolButton(this);
    btnmontagem->setText(QStringLiteral("..."));
    // Without a focus policy, a click on the button does not itself take the focus from
    // edtmontagem and so does not set off sairMontagem.
    btnmontagem->setFocusPolicy(Qt::NoFocus);
    edtdescricao_montagem = new QLineEdit(this);
    edtdescricao_montagem->setObjectName(QStringLiteral("edtdescricao_montagem"));
    for (QLineEdit* e : {edtcodigo, edtdescricao, edtdescricao_montagem})
        e->setEnabled(false);
    topo->addWidget(edtmontagem);
    topo->addWidget(btnmontagem);
    topo->addWidget(edtdescricao_montagem, 2);
    raiz->addLayout(topo);

    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    raiz->addWidget(pc, 1);
    corte_ = std::make_unique<Lista>();
    pecas_ = std::make_unique<Lista>();
    servico_ = std::make_unique<Lista>();
    // One entry per list, in page order. Other code relies on that order: screenShown opens page 0
    // for the cuts, and leaving the cuts goes to page 1 for the pieces.
    const struct {
        Lista* lista;
        const char* tabela;
        const char* campoNumero;
        const char* titulo;
        const char* grade;
        QLabel** rotulo;
    } listas[] = {{corte_.get(), "IT_ORCAMENTO_MONTAGEM_CORTE", "SEQ_ORCAMENTO_MONTAGEM_CORTE", "Corte", "dbcorte", &lblcorte},
                  {pecas_.get(), "IT_ORCAMENTO_MONTAGEM_PECAS", "SEQ_ORCAMENTO_MONTAGEM_PECAS", "Peças", "dbpecas", &lblpecas},
                  {servico_.get(), "IT_ORCAMENTO_MONTAGEM_SERVICO", "SEQ_ORCAMENTO_MONTAGEM_SERVICO", "Serviços",
                   "dbservico", &lblservico}};
    for (const auto& l : listas) {
        l.lista->tabela = QLatin1String(l.tabela);
        l.lista->campoNumero = QLatin1String(l.campoNumero);
        l.lista->corte = l.lista == corte_.get();
        l.lista->servico = l.lista == servico_.get();
        l.lista->grade = new GradeDetalhe(tr_, pc);
        l.lista->grade->setObjectName(QLatin1String(l.grade));
        // The same label goes to the named member and to the list, through which
        // mostrarMaterialAtual writes it.
        l.lista->rotulo = *l.rotulo = PaginaGradeMontagem(*pc, QString::fromUtf8(l.titulo), *l.lista->grade);
        // Comes last in the loop because montarGrade reads the table name, the flags and the grid
        // set above.
        montarGrade(*l.lista);
    }
    dbcorte = corte_->grade;
    dbpecas = pecas_->grade;
    dbservico = servico_->grade;

    // The footer: each amount with its title, where it stands, and whether it is typed.
    auto* rodape = new QGridLayout;
    // A title sits in its given column and the field in the next one, so the columns advance by
    // two: "Markup:" is in column 2 and edtmarkup in column 3. The pointer to the member lets the
    // loop both create and store each field.
    const struct {
        QLineEdit** campo;
        const char* nome;
        const char* titulo;
        int linha, coluna;
        bool editavel;
    } rodapes[] = {{&edttotal_corte, "edttotal_corte", "Corte:", 0, 0, false},
                   {&edttotal_pecas, "edttotal_pecas", "Peças:", 1, 0, false},
                   {&edtsub_total_materiais, "edtsub_total_materiais", "Sub-Total:", 2, 0, false},
                   {&edtmarkup, "edtmarkup", "Markup:", 0, 2, true},
                   {&edtsub_total_markup, "edtsub_total_markup", "Sub-Total:", 1, 2, false},
                   {&edtpercentual_desconto, "edtpercentual_desconto", "(%) Desc.:", 0, 4, true},
                   {&edttotal_desconto, "edttotal_desconto", "Valor Desconto:", 1, 4, true},
                   {&edttotal_servico, "edttotal_servico", "Serviços:", 0, 6, false},
                   {&edttotal_acrescimo, "edttotal_acrescimo", "Valor Despesas:", 1, 6, true},
                   {&edttotal, "edttotal", "TOTAL::", 2, 6, false},
                   {&edttotal_peso, "edttotal_peso", "Peso Utilizado (Kg):", 0, 8, false},
                   {&edttotal_peso_quebra, "edttotal_peso_quebra", "Peso Quebra (Kg):", 1, 8, false}};
    for (const auto& r : rodapes) {
        *r.campo = campoRodapeMontagem(this, r.nome, r.editavel);
        rodape->addWidget(new QLabel(QString::fromUtf8(r.titulo), this), r.linha, r.coluna, Qt::AlignRight);
        rodape->addWidget(*r.campo, r.linha, r.coluna + 1);
        // Typed amounts are watched, because leaving one has to price the item again through
        // sairRodape.
        if (r.editavel)
            (*r.campo)->installEventFilter(this);
    }
    raiz->addLayout(rodape);
    // Links each list to the footer field that receives its sum in resomar.
    corte_->total = edttotal_corte;
    pecas_->total = edttotal_pecas;
    servico_->total = edttotal_servico;

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    const auto botao = [this, botoes](const QString& texto, const QString& nome) {
        return BotoesReceber(this, botoes, {{texto, nome}})[0];
    };
    btnvoltar = botao(QStringLiteral("Voltar"), QStringLiteral("btnvoltar"));
    btnsair = botao(QStringLiteral("Sair"), QStringLiteral("btnsair"));
    raiz->addLayout(botoes);
    declareAction(QStringLiteral("voltar"), {[this](ui::Trigger) { btnvoltarClick(); }, btnvoltar});
    declareAction(QStringLiteral("sair"), {[this](ui::Trigger) { btnsairClick(); }, btnsair, Qt::Key_Escape});
    connect(btnmontagem, &QToolButton::clicked, this, [this] { pesquisarMontagem(); });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarMontagem(); }, false, edtmontagem});
    // The product goes into MateriaPrimaAtual before the form opens, as pesquisarMontagem does
    // before its lookup. The restaurar object lives until the form returns.
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] {
                          MateriaPrimaAtual = item_.produto;
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcad_produto_montagem"), this, true);
                      },
                      false, edtmontagem});
    resize(1180, 620);
}

// Edits are cancelled and the datasets closed before ponto_ is released, so no grid is still open
// on rows about to be undone. After reject() this repeats work already done; after accept() it is
// the first time. If concluir ran, ponto_ is already empty and the reset has no effect.
Tfrmmov_orcamento_montagem::~Tfrmmov_orcamento_montagem()
{
    for (Lista* l : {corte_.get(), pecas_.get(), servico_.get()}) {
        l->grade->cancelar();
        l->grade->dados.close();
    }
    // Not concluded: the rows written here are undone.
    ponto_.reset();
}

// Builds the SQL, the handlers and the columns of one list from what its Lista says. The handlers
// stay in the grid and fire later, so they capture this, a pointer to the list or copies, not
// locals by reference.
void Tfrmmov_orcamento_montagem::montarGrade(Lista& lista)
{
    GradeDetalhe* g = lista.grade;
    g->confirmarCadaLinha = false;
    g->pularAoEntrar = true;
    auto& d = g->dados;
    const QString colunasCorte =
        QStringLiteral("COMPRIMENTO_PADRAO, COMPRIMENTO_PADRAO_2, PESO_PADRAO, QUEBRA, COMPRIMENTO, COMPRIMENTO_2, "
                       "QUANTIDADE_QUEBRA, ");
    // The single list of stored columns: the SELECT, INSERT and UPDATE below all derive from it. A
    // new stored column is added here, or in colunasCorte when it belongs to the cuts alone. %1 is
    // the numbering column and %2 the cut columns or nothing.
    const QString guardadas = QStringLiteral("EMPRESA, ORCAMENTO, SEQ_ORCAMENTO, %1, PRODUTO_MONTAGEM, SEQ, MATERIA_PRIMA, "
                                             "DESCRICAO_MATERIA_PRIMA, UNIDADE_MATERIA_PRIMA, OBSERVACAO, %2QUANTIDADE, "
                                             "CUSTO, TOTAL, ALTERADO, ORCAMENTO_COMPRA_MONTAGEM, IT_ORCAMENTO_COMPRA_MONTAGEM")
                                  .arg(lista.campoNumero, lista.corte ? colunasCorte : QString());
    QStringList lidas, parametros, atribuicoes;
    // Each name yields its piece of the three statements: QUANTIDADE gives "L.QUANTIDADE",
    // ":QUANTIDADE" and "QUANTIDADE = :QUANTIDADE". The four key columns get no assignment, so an
    // UPDATE does not move a row to another key.
    for (QString c : guardadas.split(QLatin1Char(','))) {
        c = c.trimmed();
        lidas << QStringLiteral("L.") + c;
        parametros << QStringLiteral(":") + c;
        if (c != QLatin1String("EMPRESA") && c != QLatin1String("ORCAMENTO") && c != QLatin1String("SEQ_ORCAMENTO") &&
            c != lista.campoNumero)
            atribuicoes << c + QStringLiteral(" = :") + c;
    }
    // The OLD_ parameters stand for the key as the row was read, which is what finds it in the
    // table. Both places of %1 take the same column name.
    const QString chave = QStringLiteral("EMPRESA = :OLD_EMPRESA AND ORCAMENTO = :OLD_ORCAMENTO AND SEQ_ORCAMENTO = "
                                         ":OLD_SEQ_ORCAMENTO AND %1 = :OLD_%1")
                              .arg(lista.campoNumero);
    // The LEFT JOIN keeps rows whose material is empty or no longer found. The price and date that
    // come from PRODUTO are for display and are absent from the INSERT and UPDATE, so CUSTO keeps
    // the row's own price beside the product's current one.
    d.setSelectSql(QStringLiteral("SELECT %1, P.DATA_ALTERACAO_PRECO_CUSTO%2 FROM %3 L LEFT JOIN PRODUTO P ON "
                                  "P.EMPRESA = L.EMPRESA AND P.CADASTRO = L.MATERIA_PRIMA WHERE L.EMPRESA = :EMPRESA AND "
                                  "L.ORCAMENTO = :ORCAMENTO AND L.SEQ_ORCAMENTO = :SEQ_ORCAMENTO ORDER BY L.%4")
                       .arg(lidas.join(QStringLiteral(", ")),
                            lista.corte ? QStringLiteral(", P.PRECO_CUSTO AS CUSTO_ATUAL_PRODUTO") : QString(),
                            lista.tabela, lista.campoNumero));
    d.setInsertSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(lista.tabela, guardadas, parametros.join(QStringLiteral(", "))));
    d.setModifySql(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(lista.tabela, atribuicoes.join(QStringLiteral(", ")), chave));
    d.setDeleteSql(QStringLiteral("DELETE FROM %1 WHERE %2").arg(lista.tabela, chave));

    // Copied so that the lambda does not depend on the reference parameter after this method
    // returns.
    const QString tabela = lista.tabela, campoNumero = lista.campoNumero;
    // Highest number of the item plus one: rows 1, 2 and 5 give 6, so gaps are not filled. MAX
    // over no rows is null, which gives 1.
    const auto proximo = [this, tabela, campoNumero] {
        db::Query q(tr_, QStringLiteral("SELECT MAX(%1) FROM %2 WHERE EMPRESA = :EMPRESA AND ORCAMENTO = :ORCAMENTO AND "
                                        "SEQ_ORCAMENTO = :SEQ")
                             .arg(campoNumero, tabela));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("ORCAMENTO"), item_.numero);
        q.setInt(QStringLiteral("SEQ"), item_.seq);
        q.open();
        return q.field(0).isNull() ? 1 : q.field(0).asInt() + 1;
    };
    g->numerarAoGravar(campoNumero, proximo);
    const bool corte = lista.corte;
    // Runs for rows typed by the user and for those appended by copiarModelo, which is where both
    // get their key. The defaults are quantity 1, ALTERADO "2" and, for cuts, QUEBRA "1", meaning
    // not ticked; copiarModelo then overwrites these defaults with its own values.
    d.onNewRecord = [this, corte, campoNumero, proximo](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("ORCAMENTO")).setInt(item_.numero);
        r.field(QStringLiteral("SEQ_ORCAMENTO")).setInt(item_.seq);
        r.field(campoNumero).setInt(proximo());
        r.field(QStringLiteral("ALTERADO")).setValue(QStringLiteral("2"));
        r.field(QStringLiteral("QUANTIDADE")).setValue(1.0);
        if (corte)
            r.field(QStringLiteral("QUEBRA")).setValue(QStringLiteral("1"));
    };
    if (corte) {
        struct Calculado {
            const char* nome;
            db::FieldType tipo;
        };
        // Display values, left out of the stored columns and worked out again from the row. The
        // text ones have size 3, just enough for "[X]".
        for (const Calculado& c : {Calculado{"CALC_QUANTIDADE_PADRAO", db::FieldType::Double},
                                   Calculado{"CALC_UNIDADE_MEDIDA_PADRAO", db::FieldType::VarChar},
                                   Calculado{"CALC_QUANTIDADE", db::FieldType::Double},
                                   Calculado{"CALC_UNIDADE_MEDIDA", db::FieldType::VarChar},
                                   Calculado{"CALC_QUANTIDADE_QUEBRA", db::FieldType::Double},
                                   Calculado{"CALC_UNIDADE_MEDIDA_QUEBRA", db::FieldType::VarChar},
                                   Calculado{"CALC_CUSTO_POR_MEDIDA", db::FieldType::Double},
                                   Calculado{"CALC_PESO_UTILIZADO", db::FieldType::Double},
                                   Calculado{"CALC_PESO_UTILIZADO_QUEBRA", db::FieldType::Double},
                                   Calculado{"CALC_UNIDADE_MEDIDA_PESO", db::FieldType::VarChar},
                                   Calculado{"MARCA_QUEBRA", db::FieldType::VarChar}})
            d.addCalculatedField(QLatin1String(c.nome), c.tipo, c.tipo == db::FieldType::VarChar ? 3 : 0);
        // One call to CalcularLinhaCorte feeds all these columns, so they agree with the total,
        // which calcularTotalLinha takes from the same function.
        d.onCalcFields = [](db::RecordSet& r) {
            const ValoresCorteMontagem v = CalcularLinhaCorte(linhaCorteAtual(r));
            const auto definir = [&r](const char* campo, const QVariant& valor) {
                r.field(QLatin1String(campo)).setValue(valor);
            };
            definir("CALC_QUANTIDADE_PADRAO", v.quantidadePadrao);
            definir("CALC_UNIDADE_MEDIDA_PADRAO", v.unidadePadrao);
            definir("CALC_QUANTIDADE", v.quantidade);
            definir("CALC_UNIDADE_MEDIDA", v.unidade);
            definir("CALC_QUANTIDADE_QUEBRA", v.quantidadeQuebra);
            definir("CALC_UNIDADE_MEDIDA_QUEBRA", QStringLiteral("UN"));
            definir("CALC_CUSTO_POR_MEDIDA", v.custoPorMedida);
            definir("CALC_PESO_UTILIZADO", v.pesoUtilizado);
            definir("CALC_PESO_UTILIZADO_QUEBRA", v.pesoUtilizadoQuebra);
            definir("CALC_UNIDADE_MEDIDA_PESO", QStringLiteral("KG"));
            definir("MARCA_QUEBRA", r.field(QStringLiteral("QUEBRA")).asString() == QLatin1String("2")
                                        ? QStringLiteral("[X]")
                                        : QStringLiteral("[ ]"));
        };
    }
    // The handlers keep this pointer. It stays valid because the lists are held by unique_ptr
    // members and do not move.
    Lista* l = &lista;
    d.setOnChange(QStringLiteral("MATERIA_PRIMA"), [this, l](db::Field f) { materialDigitado(*l, f); });
    // A value typed is checked, rounded, and prices the row again.
    const struct {
        const char* campo;
        ColunaValorMontagem coluna;
        const char* padrao;
    } validados[] = {{"QUANTIDADE", ColunaValorMontagem::Quantidade, nullptr},
                     {"COMPRIMENTO", ColunaValorMontagem::Medida, "COMPRIMENTO_PADRAO"},
                     {"COMPRIMENTO_2", ColunaValorMontagem::Medida2, "COMPRIMENTO_PADRAO_2"},
                     {"CUSTO", ColunaValorMontagem::Custo, nullptr}};
    for (const auto& v : validados) {
        // Only the two measures name a standard column, and those exist in the cuts alone, so
        // padrao also tells which entries the other lists must skip.
        if (!corte && v.padrao)
            continue;
        const ColunaValorMontagem coluna = v.coluna;
        const QString padrao = v.padrao ? QLatin1String(v.padrao) : QString();
        d.setUnreadableMessage(QLatin1String(v.campo), MensagemInvalidaMontagem(corte, coluna));
        // The standard measure is read from the same row at the moment of typing, or passed as 0
        // for columns without one. A message from the check is shown to the user; a result without
        // a value leaves the cell null.
        d.setValueSetter(QLatin1String(v.campo), [&d, corte, coluna, padrao](db::Field, const db::Typed& t) {
            const ValorGradeMontagem r = LerValorGradeMontagem(
                corte, coluna, t.number(), padrao.isEmpty() ? 0.0 : numeroCampoMontagem(d.field(padrao)));
            if (!r.mensagem.isEmpty())
                MensagemAtencao(r.mensagem, true);
            return r.valor ? QVariant(*r.valor) : QVariant();
        });
        d.setOnChange(QLatin1String(v.campo), [this, l](db::Field) { calcularTotalLinha(*l); });
    }
    if (corte)
        d.setOnChange(QStringLiteral("QUEBRA"), [this, l](db::Field) { calcularTotalLinha(*l); });
    // The total is worked out again on posting, so the stored TOTAL matches the final values
    // whichever fields were touched.
    d.beforePost = [this, l](db::RecordSet& r) {
        calcularTotalLinha(*l);
        // A copied row arrives with "0" and is stored as "1"; the next time it is posted, "1"
        // becomes "2". A typed row starts at "2" and stays there.
        r.field(QStringLiteral("ALTERADO"))
            .setValue(r.field(QStringLiteral("ALTERADO")).asString() == QLatin1String("0") ? QStringLiteral("1")
                                                                                           : QStringLiteral("2"));
        if (l->corte)
            r.field(QStringLiteral("QUANTIDADE_QUEBRA"))
                .setValue(CalcularLinhaCorte(linhaCorteAtual(r)).quantidadeQuebra);
    };
    // A row never typed into is dropped, not stored.
    g->linhaIntocada = [](const db::RecordSet& r) {
        // Both fields must be null: a row with just a note is kept, while the default quantity of
        // 1 does not count as typing.
        return r.field(QStringLiteral("MATERIA_PRIMA")).isNull() && r.field(QStringLiteral("OBSERVACAO")).isNull();
    };
    // Posting and deleting both change the sum held in the table, so each has to bring the footer
    // up to date.
    g->aposPostar = [this, l](db::RecordSet&) { resomar(*l); };
    g->aposExcluir = [this, l](db::RecordSet&) { resomar(*l); };
    const QString pergunta = lista.servico ? QStringLiteral("Deseja realmente excluir o serviço \"%1\"?")
                                           : QStringLiteral("Deseja realmente excluir a matéria-prima \"%1\"?");
    // The question about deleting names the current row, so its text is rebuilt whenever the
    // cursor moves; with no rows the name is empty.
    d.afterScroll = [this, l, pergunta](db::RecordSet& r) {
        l->grade->perguntaExclusao =
            pergunta.arg(r.isEmpty() ? QString() : r.field(QStringLiteral("DESCRICAO_MATERIA_PRIMA")).asString());
        mostrarMaterialAtual(*l);
    };

    const QColor dica = QApplication::palette().color(QPalette::ToolTipBase);
    const QColor titulo = QApplication::palette().color(QPalette::Highlight);
    // Columns are read-only unless the last argument is false, so an editable column has to say
    // so.
    const auto coluna = [](const char* campo, const char* rotulo, int largura, const QString& formato = {},
                           bool leitura = true) {
        ui::ColumnSpec c{QLatin1String(campo), QString::fromUtf8(rotulo), largura, {}, formato, {}, {}, leitura};
        return c;
    };
    const auto dicaCor = [&dica](ui::ColumnSpec c) {
        c.background = dica;
        return c;
    };
    const auto calculo = [&titulo](ui::ColumnSpec c) {
        c.background = titulo;
        c.foreground = Qt::white;
        return c;
    };
    ui::ColumnSpec material = coluna("MATERIA_PRIMA", "Cadastro", 65, {}, false);
    ui::ColumnSpec observacao = coluna("OBSERVACAO", "Observação", 160, {}, false);
    observacao.charCase = ui::CharCase::Upper;
    QList<ui::ColumnSpec> colunas;
    if (corte) {
        // MARCA_QUEBRA must stay at index 4, a number alternarQuebra uses. It is read-only because
        // the tick is changed by a click, not typed.
        colunas = {material,
                   dicaCor(coluna("DESCRICAO_MATERIA_PRIMA", "Descrição da Matéria-Prima", 220)),
                   dicaCor(coluna("UNIDADE_MATERIA_PRIMA", "U.M.", 35)),
                   observacao,
                   coluna("MARCA_QUEBRA", "Quebra", 50),
                   dicaCor(coluna("COMPRIMENTO_PADRAO", "Med. Padrão 1", 92, kFormatoMedidaMontagem)),
                   dicaCor(coluna("COMPRIMENTO_PADRAO_2", "Med Padrão 2", 92, kFormatoMedidaMontagem)),
                   calculo(coluna("CALC_QUANTIDADE_PADRAO", "Qtde. Padrão", 90, kFormatoMedidaMontagem)),
                   calculo(coluna("CALC_UNIDADE_MEDIDA_PADRAO", " ", 30)),
                   coluna("QUANTIDADE", "Qtde. Peças", 82, kFormatoQuantidadeMontagem, false),
                   coluna("COMPRIMENTO", "Medida 1", 70, kFormatoMedidaMontagem, false),
                   coluna("COMPRIMENTO_2", "Medida 2", 70, kFormatoMedidaMontagem, false),
                   calculo(coluna("CALC_QUANTIDADE", "Qtde. M/M2", 85, kFormatoMedidaMontagem)),
                   calculo(coluna("CALC_UNIDADE_MEDIDA", " ", 30)),
                   calculo(coluna("CALC_QUANTIDADE_QUEBRA", "Qtde. (Quebra)", 95, kFormatoMedidaMontagem)),
                   calculo(coluna("CALC_UNIDADE_MEDIDA_QUEBRA", " ", 30)),
                   dicaCor(coluna("CUSTO_ATUAL_PRODUTO", "Custo Atual", 80, kFormatoMedidaMontagem)),
                   coluna("CUSTO", "Preço Custo", 80, kFormatoMedidaMontagem, false),
                   dicaCor(coluna("CALC_CUSTO_POR_MEDIDA", "Custo por M/M2", 90, kFormatoMedidaMontagem)),
                   dicaCor(coluna("DATA_ALTERACAO_PRECO_CUSTO", "Data Custo", 75)),
                   calculo(coluna("TOTAL", "Total", 80, kFormatoTotalMontagem)),
                   dicaCor(coluna("PESO_PADRAO", "Peso", 70, kFormatoMedidaMontagem)),
                   calculo(coluna("CALC_PESO_UTILIZADO", "Peso Utilizado", 85, kFormatoMedidaMontagem)),
                   calculo(coluna("CALC_PESO_UTILIZADO_QUEBRA", "Peso (Quebra)", 85, kFormatoMedidaMontagem)),
                   calculo(coluna("CALC_UNIDADE_MEDIDA_PESO", " ", 30))};
    } else {
        colunas = {material,
                   dicaCor(coluna("DESCRICAO_MATERIA_PRIMA", "Descrição da Matéria-Prima", 320)),
                   dicaCor(coluna("UNIDADE_MATERIA_PRIMA", "U.M.", 35)),
                   observacao,
                   coluna("QUANTIDADE", "Quantidade", 80, kFormatoQuantidadeMontagem, false),
                   dicaCor(coluna("CUSTO", "Preço Custo", 90, kFormatoTotalMontagem, false)),
                   dicaCor(coluna("DATA_ALTERACAO_PRECO_CUSTO", "Data Custo", 80)),
                   calculo(coluna("TOTAL", "Total", 90, kFormatoTotalMontagem))};
    }
    g->definirColunas(colunas);
    // The columns where the cursor stops. The loop below puts the others in colunasPuladas, so a
    // new column is passed over until it is listed here.
    QStringList paradas{QStringLiteral("MATERIA_PRIMA"), QStringLiteral("OBSERVACAO"), QStringLiteral("QUANTIDADE"),
                        QStringLiteral("CUSTO")};
    if (corte)
        paradas << QStringLiteral("MARCA_QUEBRA") << QStringLiteral("COMPRIMENTO") << QStringLiteral("COMPRIMENTO_2");
    for (const ui::ColumnSpec& c : std::as_const(colunas))
        if (!paradas.contains(c.field))
            g->colunasPuladas << c.field;
    // Left steps back over the columns the cursor passes by.
    g->colunaRetorno(QStringLiteral("OBSERVACAO"), QStringLiteral("MATERIA_PRIMA"));
    if (corte) {
        // Left from the quantity goes straight to the note, passing the tick column as well,
        // although that one is a stop in paradas.
        g->colunaRetorno(QStringLiteral("QUANTIDADE"), QStringLiteral("OBSERVACAO"));
        g->colunaRetorno(QStringLiteral("CUSTO"), QStringLiteral("COMPRIMENTO_2"));
        g->colunaRetorno(QStringLiteral("CALC_UNIDADE_MEDIDA_PESO"), QStringLiteral("CUSTO"));
    } else {
        g->colunaRetorno(QStringLiteral("TOTAL"), QStringLiteral("CUSTO"));
    }
    ColunaMateriaPrimaMontagem(*g, windowTitle());
    // Enter on the empty new row at the end: the cuts go on to the pieces;
    // the pieces and services keep the focus.
    g->colunaSaida = g->colunaChave = QStringLiteral("MATERIA_PRIMA");
    if (corte)
        g->sair = [this] {
            // The page is switched first, since a grid on a hidden page cannot take the focus.
            pc->setCurrentIndex(1);
            dbpecas->setFocus();
        };
    else
        g->sair = [] {};
    g->definirTeclas(keys());
    if (corte)
        connect(g, &QTableView::clicked, this, [this](const QModelIndex& i) {
            // The column is recognised by its field name, so clicks elsewhere in the row do not
            // change the tick.
            if (i.isValid() && corte_->grade->modelo->column(i.column()).field == QLatin1String("MARCA_QUEBRA"))
                alternarQuebra(i.row());
        });
}

// Looks up the typed material and fills the row from PRODUTO, or clears the row's material when
// the number is blank, unknown or inactive. Runs as the change handler of MATERIA_PRIMA, and also
// sets that field itself.
void Tfrmmov_orcamento_montagem::materialDigitado(Lista& lista, db::Field campo)
{
    // lendoMaterial_ stops the call that clearing the field below would cause. carregando_ skips
    // the lookup while copiarModelo fills rows, since its own query already brings the product's
    // data.
    if (lendoMaterial_ || carregando_)
        return;
    lendoMaterial_ = true;
    // The destructor drops the flag on each way out, an exception from the query included; left
    // set, it would make later materials go unread.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{lendoMaterial_};
    auto& d = lista.grade->dados;
    bool aceito = false;
    if (!campo.isNull()) {
        db::Query q(tr_, QStringLiteral("SELECT DESCRICAO, UNIDADE, INATIVO, PRECO_CUSTO, COMPRIMENTO, LARGURA, "
                                        "PESO_PRODUCAO, DATA_ALTERACAO_PRECO_CUSTO FROM PRODUTO WHERE EMPRESA = :EMPRESA "
                                        "AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), campo.asInt());
        q.open();
        if (!q.isEmpty()) {
            // Only "1" passes. A null or blank INATIVO is refused as inactive too.
            if (q.field(2).asString() == QLatin1String("1")) {
                aceito = true;
                d.field(QStringLiteral("DESCRICAO_MATERIA_PRIMA")).setValue(q.field(0).asString().left(120));
                d.field(QStringLiteral("UNIDADE_MATERIA_PRIMA")).setValue(q.field(1).asString());
                d.field(QStringLiteral("DATA_ALTERACAO_PRECO_CUSTO")).setValue(q.field(7).value());
                // For cuts the product's length, width and weight become the standards on which
                // CalcularLinhaCorte works. They are copied into the row, so a later change of the
                // product does not alter it.
                if (lista.corte) {
                    d.field(QStringLiteral("COMPRIMENTO_PADRAO")).setValue(numeroCampoMontagem(q.field(4)));
                    d.field(QStringLiteral("COMPRIMENTO_PADRAO_2")).setValue(numeroCampoMontagem(q.field(5)));
                    d.field(QStringLiteral("PESO_PADRAO")).setValue(numeroCampoMontagem(q.field(6)));
                    d.field(QStringLiteral("CUSTO_ATUAL_PRODUTO")).setValue(numeroCampoMontagem(q.field(3)));
                }
                // Set after the measures, because changing CUSTO prices the row and should find
                // the new material's sizes in place.
                d.field(QStringLiteral("CUSTO")).setValue(numeroCampoMontagem(q.field(3)));
            } else {
                MensagemAtencao(lista.corte ? QStringLiteral("O Item  ") + q.field(0).asString() +
                                                  QStringLiteral("  está inativo.")
                                            : QStringLiteral("O Item \"") + q.field(0).asString() +
                                                  QStringLiteral("\"  está inativo."));
            }
        }
    }
    // Reached by a blank cell, an unknown number or an inactive product; of these, the inactive
    // one has shown a message. The row stays in editing, without a material.
    if (!aceito) {
        campo.setValue(QVariant());
        for (const char* c : {"DESCRICAO_MATERIA_PRIMA", "UNIDADE_MATERIA_PRIMA", "DATA_ALTERACAO_PRECO_CUSTO"})
            d.field(QLatin1String(c)).setValue(QVariant());
        // The cuts also lose their cost. In the other lists CUSTO keeps its value.
        if (lista.corte)
            for (const char* c : {"CUSTO", "CUSTO_ATUAL_PRODUTO"})
                d.field(QLatin1String(c)).setValue(QVariant());
    }
    // Done on both outcomes: the row is priced with what it now holds, and the label follows
    // although the cursor has not moved.
    calcularTotalLinha(lista);
    mostrarMaterialAtual(lista);
}

void Tfrmmov_orcamento_montagem::calcularTotalLinha(Lista& lista)
{
    auto& d = lista.grade->dados;
    // Handlers can fire while the row is merely being shown; a field can be set only while the row
    // is being edited.
    if (!d.isEditing())
        return;
    const double total = lista.corte ? CalcularLinhaCorte(linhaCorteAtual(d)).total
                                     : TotalLinhaMontagem(numeroCampoMontagem(d.field(QStringLiteral("QUANTIDADE"))),
                                                          numeroCampoMontagem(d.field(QStringLiteral("CUSTO"))));
    // A result that is infinite or not a number is stored as 0, so one row cannot spoil the SUM
    // made in resomar.
    d.field(QStringLiteral("TOTAL")).setValue(std::isfinite(total) ? total : 0.0);
}

void Tfrmmov_orcamento_montagem::mostrarMaterialAtual(Lista& lista)
{
    const auto& d = lista.grade->dados;
    QString texto;
    // The state is tested before the field is read: a closed or empty dataset has no current row.
    // In those cases, and without a material, the label goes blank.
    if (d.isActive() && !d.isEmpty() && !d.field(QStringLiteral("MATERIA_PRIMA")).isNull())
        texto = QString::number(d.field(QStringLiteral("MATERIA_PRIMA")).asInt()) + QStringLiteral(" - ") +
                d.field(QStringLiteral("DESCRICAO_MATERIA_PRIMA")).asString();
    lista.rotulo->setText(texto);
}

// Sums in the database rather than over the grid, so it sees posted rows and not the one being
// typed. SUM over no rows is null and shows as zero.
void Tfrmmov_orcamento_montagem::resomar(Lista& lista)
{
    db::Query q(tr_, QStringLiteral("SELECT SUM(TOTAL) FROM %1 WHERE EMPRESA = :EMPRESA AND ORCAMENTO = :ORCAMENTO AND "
                                    "SEQ_ORCAMENTO = :SEQ")
                         .arg(lista.tabela));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("ORCAMENTO"), item_.numero);
    q.setInt(QStringLiteral("SEQ"), item_.seq);
    q.open();
    // Rounded to cents with halves away from zero, so 10.125 becomes 10.13. The text must be set
    // before TotalizarMontagem, which reads the sum back from this field.
    lista.total->setText(os::formatNumber(os::roundHalfAway(numeroCampoMontagem(q.field(0)), 2), 2));
    if (lista.corte)
        somarPesos();
    TotalizarMontagem();
}

// The weights are calculated and not stored, so they are added up here row by row instead of in
// SQL. fieldAt reads by index without moving the cursor, which keeps the user's place. Results
// that are not finite count as 0.
void Tfrmmov_orcamento_montagem::somarPesos()
{
    double usado = 0, quebra = 0;
    const auto& d = corte_->grade->dados;
    if (d.isActive())
        for (int i = 0; i < d.recordCount(); ++i) {
            const ValoresCorteMontagem v =
                CalcularLinhaCorte(linhaCorteDe([&d, i](const char* c) { return d.fieldAt(i, d.fieldIndex(QLatin1String(c))); }));
            usado += std::isfinite(v.pesoUtilizado) ? v.pesoUtilizado : 0.0;
            quebra += std::isfinite(v.pesoUtilizadoQuebra) ? v.pesoUtilizadoQuebra : 0.0;
        }
    edttotal_peso->setText(os::formatNumber(usado, 2));
    edttotal_peso_quebra->setText(os::formatNumber(quebra, 2));
}

// The footer fields are the working store of the totals, and this reads them back. The percent
// sign is removed because mostrarRodape adds it: "5 %" gives 5. Text that is not a number gives 0.
double Tfrmmov_orcamento_montagem::valorRodape(const QLineEdit* campo) const
{
    QString texto = campo->text();
    texto.remove(QLatin1Char('%'));
    bool ok = false;
    const double v = os::parseNumber(texto.trimmed(), &ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

// Writes back the results and the typed amounts in their display format. The sums of the three
// lists are left alone, since resomar and screenShown set them.
void Tfrmmov_orcamento_montagem::mostrarRodape(const TotaisMontagem& t)
{
    edtsub_total_materiais->setText(os::formatNumber(t.subTotalMateriais, 2));
    edtsub_total_markup->setText(os::formatNumber(t.subTotalMarkup, 2));
    edttotal_desconto->setText(os::formatNumber(t.desconto, 2));
    edttotal->setText(os::formatNumber(t.total, 2));
    edtmarkup->setText(ui::NumberFormat(QStringLiteral(",0.####")).format(t.markup));
    edtpercentual_desconto->setText(ui::NumberFormat(QStringLiteral(",0.##")).format(t.percentualDesconto) +
                                    QStringLiteral(" %"));
    edttotal_acrescimo->setText(os::formatNumber(t.acrescimo, 2));
}

void Tfrmmov_orcamento_montagem::TotalizarMontagem()
{
    // Closing the grids and the window can still reach this point; item_ must keep the values it
    // has by then.
    if (fechando_)
        return;
    // Reads the inputs from the footer as shown, rounded for display. The discount amount is not
    // among them: the percentage decides it, which is why sairRodape turns a typed amount into a
    // percentage first.
    TotaisMontagem t;
    t.corte = valorRodape(edttotal_corte);
    t.pecas = valorRodape(edttotal_pecas);
    t.servico = valorRodape(edttotal_servico);
    t.markup = valorRodape(edtmarkup);
    t.percentualDesconto = valorRodape(edtpercentual_desconto);
    t.acrescimo = valorRodape(edttotal_acrescimo);
    ::TotalizarMontagem(t);
    mostrarRodape(t);
    // Written to the caller's item at once, so the values stay there whichever button closes the
    // screen.
    AplicarTotaisMontagemItem(item_, t, ProdutoMontagemAtual);
    // Without a model (its lookup left) nothing of the visit is kept.
    if (ProdutoMontagemAtual > 0)
        escreveuItem_ = true;
}

void Tfrmmov_orcamento_montagem::sairRodape(QLineEdit* campo)
{
    // Negative amounts are refused and set to zero. Unreadable text already reads as 0, so it
    // gives no message and is replaced when the footer is shown again.
    if (valorRodape(campo) < 0) {
        MensagemAtencao(QStringLiteral("Valor inválido... Verifique!"));
        campo->setText(os::formatNumber(0, 2));
    }
    // 10 typed on a marked-up sub-total of 300 becomes 3.33 %, and the discount is then priced
    // from that rounded rate.
    if (campo == edttotal_desconto) {
        // The percentage the value stands for, as shown, prices the discount again.
        const double percentual =
            os::roundHalfAway(PercentualDescontoMontagem(valorRodape(edttotal_desconto), valorRodape(edtsub_total_markup)), 2);
        edtpercentual_desconto->setText(ui::NumberFormat(QStringLiteral(",0.##")).format(percentual) + QStringLiteral(" %"));
    }
    TotalizarMontagem();
}

// Binds the three parameters of the SELECT built in montarGrade. The weights are refreshed here,
// but the sums are not: the callers follow with resomar where the totals have to change.
void Tfrmmov_orcamento_montagem::reabrirListas()
{
    for (Lista* l : {corte_.get(), pecas_.get(), servico_.get()}) {
        l->grade->reabrir([this](db::Query& q) {
            q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            q.setInt(QStringLiteral("ORCAMENTO"), item_.numero);
            q.setInt(QStringLiteral("SEQ_ORCAMENTO"), item_.seq);
        });
        mostrarMaterialAtual(*l);
    }
    somarPesos();
}

bool Tfrmmov_orcamento_montagem::listasComLinhas() const
{
    // A list that is not open counts as having no rows, so the lists have to be opened before this
    // is asked.
    for (const Lista* l : {corte_.get(), pecas_.get(), servico_.get()})
        if (l->grade->dados.isActive() && !l->grade->dados.isEmpty())
            return true;
    return false;
}

// Empties the three tables for this item with direct DELETEs, which bypass the grids and their
// summing after a deletion; CarregarMontagemPadrao sums again afterwards.
void Tfrmmov_orcamento_montagem::excluirListas()
{
    for (Lista* l : {corte_.get(), pecas_.get(), servico_.get()}) {
        // A row in editing is dropped first, so it cannot be posted after its table was emptied.
        l->grade->cancelar();
        db::Query q(tr_, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :EMPRESA AND ORCAMENTO = :ORCAMENTO AND "
                                        "SEQ_ORCAMENTO = :SEQ")
                             .arg(l->tabela));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("ORCAMENTO"), item_.numero);
        q.setInt(QStringLiteral("SEQ"), item_.seq);
        q.execute();
    }
    reabrirListas();
}

// Replaces the item's lists with those of a model: shows its header, reopens the lists, asks
// before discarding rows, empties the tables, copies and sums again. If the user declines, the
// rows and totals stay as they were, while the header already names the requested model.
void Tfrmmov_orcamento_montagem::CarregarMontagemPadrao(int modelo)
{
    db::Query m(tr_, QStringLiteral("SELECT M.CADASTRO, M.DESCRICAO, M.PRODUTO, P.DESCRICAO FROM PRODUTO_MONTAGEM M "
                                    "LEFT JOIN PRODUTO P ON P.EMPRESA = M.EMPRESA AND P.CADASTRO = M.PRODUTO "
                                    "WHERE M.EMPRESA = :EMPRESA AND M.CADASTRO = :CADASTRO"));
    m.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    m.setInt(QStringLiteral("CADASTRO"), modelo);
    m.open();
    // An unknown model blanks the header and, once past the question, leaves the lists empty,
    // since nothing is copied.
    const bool existe = !m.isEmpty();
    edtcodigo->setText(existe && !m.field(2).isNull() ? QString::number(m.field(2).asInt()) : QString());
    edtdescricao->setText(existe ? m.field(3).asString() : QString());
    edtmontagem->setText(existe ? QString::number(modelo) : QString());
    edtdescricao_montagem->setText(existe ? m.field(1).asString() : QString());
    // Records the number just loaded as the accepted one, so leaving the field afterwards sees no
    // change and does not load it a second time.
    montagemAoEntrar_ = edtmontagem->text();
    // Has to precede the test below, which looks at the open datasets.
    reabrirListas();
    if (listasComLinhas() &&
        !Confirmar(QStringLiteral("Recarregando os componentes de montagem.\r\n\r\nDeseja excluir todas as informações já "
                                  "salvas e recarregar a montagem padrão ") +
                   QString::number(modelo) + QStringLiteral(" - ") + (existe ? m.field(1).asString() : QString()) +
                   QStringLiteral("?")))
        return;
    excluirListas();
    if (existe)
        copiarModelo(modelo);
    // Needed even when nothing was copied, so the sums fall to zero with the emptied lists.
    for (Lista* l : {corte_.get(), pecas_.get(), servico_.get()})
        resomar(*l);
}

// Appends the model's lines to the item's lists, with descriptions, costs and sizes taken from
// PRODUTO as it is now. The lists must be open and empty when it starts.
void Tfrmmov_orcamento_montagem::copiarModelo(int modelo)
{
    struct Origem {
        Lista* lista;
        const char* tabela;
        const char* texto;
    };
    // The try exists to restore carregando_ and close the progress bar before an error moves on to
    // the caller.
    try {
        for (const Origem& o : {Origem{corte_.get(), "PRODUTO_MONTAGEM_CORTE", "Carregando produtos de corte..."},
                                Origem{pecas_.get(), "PRODUTO_MONTAGEM_PECAS", "Carregando peças..."},
                                Origem{servico_.get(), "PRODUTO_MONTAGEM_SERVICO", "Carregando serviços..."}}) {
            const bool corte = o.lista->corte;
            // The LEFT JOIN keeps a model line whose product is not found; its description is
            // empty and its cost 0. The product's length needs the alias because cuts also select
            // the line's own COMPRIMENTO.
            db::Query q(tr_, QStringLiteral("SELECT L.SEQ, L.MATERIA_PRIMA, L.QUANTIDADE, L.OBSERVACAO%1, P.DESCRICAO, "
                                            "P.UNIDADE, P.PRECO_CUSTO, P.PESO_PRODUCAO, P.LARGURA, P.COMPRIMENTO AS "
                                            "COMPRIMENTO_MATERIAL, P.DATA_ALTERACAO_PRECO_CUSTO FROM %2 L LEFT JOIN "
                                            "PRODUTO P ON P.EMPRESA = L.EMPRESA AND P.CADASTRO = L.MATERIA_PRIMA "
                                            "WHERE L.EMPRESA = :EMPRESA AND L.PRODUTO_MONTAGEM = :MONTAGEM ORDER BY L.SEQ")
                                 .arg(corte ? QStringLiteral(", L.COMPRIMENTO, L.COMPRIMENTO_2, L.QUEBRA") : QString(),
                                      QLatin1String(o.tabela)));
            q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            q.setInt(QStringLiteral("MONTAGEM"), modelo);
            q.open();
            AbrirBarraProgresso(q.recordCount(), QString::fromUtf8(o.texto));
            auto& d = o.lista->grade->dados;
            // Stops materialDigitado from running its own query when MATERIA_PRIMA is set on each
            // row.
            carregando_ = true;
            for (q.first(); !q.eof(); q.next()) {
                // append() triggers onNewRecord, which gives the row its key and number; the
                // copies below fill in the rest.
                d.append();
                const auto copiar = [&d](const char* destino, const QVariant& v) {
                    d.field(QLatin1String(destino)).setValue(v);
                };
                // With SEQ, tells which model line the row came from. Rows typed by hand get
                // neither value from onNewRecord.
                copiar("PRODUTO_MONTAGEM", modelo);
                copiar("SEQ", q.field(QStringLiteral("SEQ")).value());
                copiar("MATERIA_PRIMA", q.field(QStringLiteral("MATERIA_PRIMA")).value());
                copiar("DESCRICAO_MATERIA_PRIMA", q.field(QStringLiteral("DESCRICAO")).asString().left(120));
                copiar("UNIDADE_MATERIA_PRIMA", q.field(QStringLiteral("UNIDADE")).asString());
                copiar("DATA_ALTERACAO_PRECO_CUSTO", q.field(QStringLiteral("DATA_ALTERACAO_PRECO_CUSTO")).value());
                copiar("OBSERVACAO", q.field(QStringLiteral("OBSERVACAO")).value());
                copiar("QUANTIDADE", q.field(QStringLiteral("QUANTIDADE")).value());
                // The price is the product's current one, as the model's lines bring none; a null
                // price counts as 0.
                copiar("CUSTO", numeroCampoMontagem(q.field(QStringLiteral("PRECO_CUSTO"))));
                if (corte) {
                    // The product's own length and width become the standard measures, while the
                    // model line's measures, copied further down, are those of the piece to cut.
                    copiar("COMPRIMENTO_PADRAO", numeroCampoMontagem(q.field(QStringLiteral("COMPRIMENTO_MATERIAL"))));
                    copiar("COMPRIMENTO_PADRAO_2", numeroCampoMontagem(q.field(QStringLiteral("LARGURA"))));
                    copiar("PESO_PADRAO", numeroCampoMontagem(q.field(QStringLiteral("PESO_PRODUCAO"))));
                    copiar("QUEBRA", q.field(QStringLiteral("QUEBRA")).value());
                    copiar("CUSTO_ATUAL_PRODUTO", numeroCampoMontagem(q.field(QStringLiteral("PRECO_CUSTO"))));
                    copiar("COMPRIMENTO", q.field(QStringLiteral("COMPRIMENTO")).value());
                    copiar("COMPRIMENTO_2", q.field(QStringLiteral("COMPRIMENTO_2")).value());
                }
                // Overrides the "2" given to new rows; posting then turns this "0" into "1", which
                // sets a copied row apart from a typed one.
                copiar("ALTERADO", QStringLiteral("0"));
                calcularTotalLinha(*o.lista);
                d.post();
                AvancarBarraProgresso(1);
            }
            carregando_ = false;
        }
        FecharBarraProgresso();
    } catch (...) {
        // Left set, the flag would make materials typed later be ignored for as long as the screen
        // lives.
        carregando_ = false;
        if (frmbarra_progresso)
            frmbarra_progresso->fechar();
        throw;
    }
    for (Lista* l : {corte_.get(), pecas_.get(), servico_.get()}) {
        // Appending leaves the cursor on the last row, so each list goes back to its first, and
        // the label with it.
        l->grade->dados.first();
        mostrarMaterialAtual(*l);
    }
}

// Fills the screen in a fixed order: a model if none is chosen, the lists, the footer from the
// item, then the sums from the tables.
void Tfrmmov_orcamento_montagem::screenShown()
{
    pc->setCurrentIndex(0);
    edtcodigo->setText(QString::number(item_.produto));
    edtdescricao->setText(item_.descricao);
    bool fechar = false;
    // Zero means no model was chosen before opening. The lookup is tied to the item's product: its
    // code is passed in MateriaPrimaAtual and cannot be edited there.
    if (ProdutoMontagemAtual == 0) {
        MateriaPrimaAtual = item_.produto;
        Tfrmcons_produto_montagem consulta(this);
        consulta.edtcodigo->setEnabled(false);
        {
            RestaurarTelaAtiva restaurar{windowTitle()};
            fechar = ui::dialogService().execDialog(consulta) != QDialog::Accepted;
        }
    }
    // Tested again because the lookup above can change it. Without a model, the rows the item
    // already has are just shown.
    if (ProdutoMontagemAtual > 0)
        CarregarMontagemPadrao(ProdutoMontagemAtual);
    else
        reabrirListas();
    // The footer as the item holds it.
    edttotal_corte->setText(os::formatNumber(item_.totalCorte, 2));
    edttotal_pecas->setText(os::formatNumber(item_.totalPecas, 2));
    edttotal_servico->setText(os::formatNumber(item_.totalServico, 2));
    // Built by hand because here the stored discount amount leads and the percentage is derived
    // from it, the reverse of TotalizarMontagem.
    TotaisMontagem t;
    t.corte = item_.totalCorte;
    t.pecas = item_.totalPecas;
    t.servico = item_.totalServico;
    t.markup = item_.markupMontagem;
    t.acrescimo = item_.totalAcrescimoMontagem;
    // Each step feeds the next. Cuts 100 and pieces 50 give 150; a markup of 2 makes it 300, and a
    // discount of 30 is then 10 %. A markup of zero or less leaves the 150 as it is.
    t.subTotalMateriais = os::roundHalfAway(t.corte + t.pecas, 2);
    t.subTotalMarkup = os::roundHalfAway(t.markup > 0 ? t.subTotalMateriais * t.markup : t.subTotalMateriais, 2);
    t.desconto = item_.totalDescontoMontagem;
    t.percentualDesconto = os::roundHalfAway(PercentualDescontoMontagem(t.desconto, t.subTotalMarkup), 2);
    t.total = item_.valor;
    mostrarRodape(t);
    // Must follow mostrarRodape: the totalling inside reads markup, percentage and expenses from
    // the footer, and empty fields would count as 0 and be written into the item.
    for (Lista* l : {corte_.get(), pecas_.get(), servico_.get()})
        resomar(*l);
    dbcorte->setFocus();
    // The lookup left without a choice: the screen closes once shown.
    if (fechar)
        QTimer::singleShot(0, this, [this] { btnsairClick(); });
}

// Shared by the button and F4. Unlike the lookup in screenShown, leaving this one without a choice
// changes nothing in the lists and does not close the screen.
void Tfrmmov_orcamento_montagem::pesquisarMontagem()
{
    MateriaPrimaAtual = item_.produto;
    Tfrmcons_produto_montagem consulta(this);
    bool escolheu = false;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        escolheu = ui::dialogService().execDialog(consulta) == QDialog::Accepted;
    }
    if (escolheu)
        CarregarMontagemPadrao(ProdutoMontagemAtual);
}

void Tfrmmov_orcamento_montagem::sairMontagem()
{
    // Compares with the number held on entering, so merely passing through the field does not
    // reload the lists.
    if (edtmontagem->text() == montagemAoEntrar_)
        return;
    // The leading zero keeps the conversion valid for an empty field: "" gives 0 and "15" gives
    // 15. A zero must still pass the query like other numbers.
    const int modelo = (QStringLiteral("0") + edtmontagem->text()).toInt();
    // Only an active model of the item's product is loaded.
    db::Query q(tr_, QStringLiteral("SELECT 1 FROM PRODUTO_MONTAGEM WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO "
                                    "AND PRODUTO = :PRODUTO AND COALESCE(INATIVO, '') <> '2'"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), modelo);
    q.setInt(QStringLiteral("PRODUTO"), item_.produto);
    q.open();
    if (q.isEmpty()) {
        MensagemAtencao(QStringLiteral("Montagem %1 não cadastrada ou inativa para o produto. Verifique...").arg(modelo));
        // Back to the accepted number, so the next time the field is left there is no change to
        // check.
        edtmontagem->setText(montagemAoEntrar_);
        return;
    }
    // Set before loading, because the totalling reached from there hands this global to the item.
    ProdutoMontagemAtual = modelo;
    CarregarMontagemPadrao(modelo);
}

// Ticks or unticks QUEBRA on the clicked row of the cuts and posts it straight away.
void Tfrmmov_orcamento_montagem::alternarQuebra(int linha)
{
    auto& d = corte_->grade->dados;
    if (!d.isActive() || linha < 0 || linha >= corte_->grade->modelo->rowCount())
        return;
    // The dataset reads and writes its current row, so the cursor has to be on the clicked one
    // before its fields are used.
    if (linha != corte_->grade->modelo->currentRow())
        corte_->grade->modelo->setCurrentRow(linha);
    // A row without a material cannot be ticked.
    if (d.isEmpty() || numeroCampoMontagem(d.field(QStringLiteral("MATERIA_PRIMA"))) <= 0)
        return;
    // A row already in editing goes on, so values typed in it are kept and posted together with
    // the tick.
    if (!d.isEditing())
        d.edit();
    // "2" is ticked and becomes "1"; other values, null included, become "2". The change handler
    // prices the row again.
    d.field(QStringLiteral("QUEBRA"))
        .setValue(d.field(QStringLiteral("QUEBRA")).asString() == QLatin1String("2") ? QStringLiteral("1")
                                                                                     : QStringLiteral("2"));
    d.post();
    const int coluna = corte_->grade->currentIndex().column();
    // Moves to the column after the tick, or further if the cursor was beyond it: index 4 goes to
    // 5, 2 also to 5, and 7 to 8.
    corte_->grade->setCurrentIndex(corte_->grade->modelo->index(linha, qMax(coluna, 4) + 1));
}

void Tfrmmov_orcamento_montagem::btnvoltarClick()
{
    // The rows being typed are stored first, as leaving their grids stores
    // them; a refused one keeps the screen, the cursor on it.
    if (!GravarEntradasPendentes(*this))
        return;
    // Accepting does not conclude ponto_: the caller has to call concluir before destroying the
    // screen, or the rows are undone.
    accept();
}

void Tfrmmov_orcamento_montagem::btnsairClick()
{
    // The button and Escape take the same way out as closing the dialog, so the question about a
    // pending row is asked in one place.
    reject();
}

void Tfrmmov_orcamento_montagem::reject()
{
    // A row typed and not stored is asked about first, as on every screen:
    // "Cancelar" keeps the screen and its model.
    if (!fechando_ && !FecharComEntradaPendente(*this))
        return;
    // Closing the lists and the window stirs the footer: the item keeps what
    // the visit wrote.
    fechando_ = true;
    // Cleared once leaving is certain, so a later opening with no model set starts with the
    // lookup.
    ProdutoMontagemAtual = 0;
    for (Lista* l : {corte_.get(), pecas_.get(), servico_.get()}) {
        l->grade->cancelar();
        l->grade->dados.close();
    }
    // The rows stored and the values written into the item stay: the caller
    // stores the item with them and concludes.
    ui::Screen::reject();
}

// Keeps the rows written since the constructor. Emptying ponto_ leaves the destructor nothing to
// undo and makes a second call harmless.
void Tfrmmov_orcamento_montagem::concluir()
{
    if (ponto_) {
        ponto_->concluir();
        ponto_.reset();
    }
}

bool Tfrmmov_orcamento_montagem::eventFilter(QObject* objeto, QEvent* evento)
{
    // Remembers the number on entry, for sairMontagem to compare with and go back to.
    if (objeto == edtmontagem && evento->type() == QEvent::FocusIn)
        montagemAoEntrar_ = edtmontagem->text();
    if (objeto == edtmontagem && evento->type() == QEvent::FocusOut)
        sairMontagem();
    // Leaving a typed amount is what prices the item again, not each key pressed, so a half-typed
    // number is not used.
    if (evento->type() == QEvent::FocusOut &&
        (objeto == edtmarkup || objeto == edtpercentual_desconto || objeto == edttotal_desconto ||
         objeto == edttotal_acrescimo))
        sairRodape(static_cast<QLineEdit*>(objeto));
    // The events are observed and passed on, so the fields still handle their own focus changes.
    return ui::Screen::eventFilter(objeto, evento);
}
