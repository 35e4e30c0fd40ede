/*
 * Stores, deletes and shows the item rows of a document made of a header table and an item table,
 * both described by a DeclaracaoMovimento. GravarItemMovimento, ExcluirItemMovimento and
 * ExcluirDocumentoMovimento work inside the caller's transaction: they lock the header first, then
 * run the caller's RegrasItemMovimento around the SQL, inside a block that may be repeated.
 * TfrmMovimentoBase connects them to a GradeDetalhe: a posted row passes through lerItem and
 * GravarItemMovimento, and the result is written back to the row, reported, or left in
 * linhaNaoGuardada_ for the grid's next callbacks. montarGrade sets up these callbacks and loads
 * the items, so it comes before any use of the grid.
 */
#include "frames/movimento_base.h"

#include "frames/ponto_salvamento.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/lancamento_estoque.h"
#include "services/repeticao.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"

#include <QFormLayout>
#include <QPushButton>
#include <QLocale>
#include <QTimer>

#include <cmath>

namespace {

// Table and column names come from the declaration and cannot be bound as parameters, so they are
// quoted into the SQL text.
QString nomeSql(const QString& nome)
{
    return db::Database::quoteIdentifier(nome);
}

// Null, invalid and blank text all count as empty; a numeric 0 does not, so 0 against null is a
// difference in mesmoValor.
bool vazio(const QVariant& v)
{
    return v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// A stored value against the one the row was read with.
bool mesmoValor(const QVariant& a, const QVariant& b)
{
    // Two empty values are equal whatever their types; one empty and one filled are not.
    if (vazio(a) || vazio(b))
        return vazio(a) == vazio(b);
    bool na = false, nb = false;
    const double da = a.toDouble(&na), db_ = b.toDouble(&nb);
    // Numbers are compared as numbers even when one side is text, so "10" equals 10.0; the
    // tolerance absorbs rounding noise from the conversion to double.
    if (na && nb)
        return std::fabs(da - db_) < 1e-9;
    return a.toString().trimmed() == b.toString().trimmed();
}

// Names the whole document, the table name and then the number, for the header lock, the item lock
// and the repeated block alike.
QString registroDocumento(const DeclaracaoMovimento& d, int numero)
{
    return QStringLiteral("%1 %2").arg(d.tabela).arg(numero);
}

// Locks the header row and tells whether it exists. Writers of the same document queue up here,
// which also protects the SEQ numbering and the total.
bool travarCabecalho(db::Transaction& tr, const DeclaracaoMovimento& d, int empresa, int numero)
{
    auto c = repeticao::abrirComTrava(
        tr,
        QStringLiteral("SELECT EMPRESA FROM %1 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO").arg(nomeSql(d.tabela)),
        [&](db::Query& p) {
            p.setInt(QStringLiteral("EMPRESA"), empresa);
            p.setInt(QStringLiteral("NUMERO"), numero);
        },
        registroDocumento(d, numero));
    return !c->isEmpty();
}

// The stored row, locked; nothing when it is gone.
std::optional<QVariantMap> travarItem(db::Transaction& tr, const DeclaracaoMovimento& d, int empresa, int numero,
                                      int seq)
{
    QStringList colunas;
    for (const QString& c : d.colunasItens)
        colunas << nomeSql(c);
    auto c = repeticao::abrirComTrava(
        tr,
        QStringLiteral("SELECT %1 FROM %2 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ")
            .arg(colunas.join(QStringLiteral(", ")), nomeSql(d.tabelaItens)),
        [&](db::Query& p) {
            p.setInt(QStringLiteral("EMPRESA"), empresa);
            p.setInt(QStringLiteral("NUMERO"), numero);
            p.setInt(QStringLiteral("SEQ"), seq);
        },
        registroDocumento(d, numero));
    if (c->isEmpty())
        return std::nullopt;
    // Keyed by the plain column name and with nulls as invalid QVariants, so the map can be
    // compared with last and lido through mesmoValor.
    QVariantMap r;
    for (const QString& col : d.colunasItens)
        r.insert(col, c->field(col).isNull() ? QVariant() : c->field(col).value());
    return r;
}

// The stored row is still the one read: its LAST_ columns, and every
// written column the grid read.
bool inalterado(const DeclaracaoMovimento& d, const QVariantMap& guardado, const ItemMovimento& item)
{
    // guardado holds only the columns in colunasItens, so each column of colunasLast has to be
    // listed there too; otherwise a filled LAST_ value would never match.
    for (const QString& c : d.colunasLast)
        if (!mesmoValor(guardado.value(c), item.last.value(c)))
            return false;
    for (auto it = item.lido.cbegin(); it != item.lido.cend(); ++it)
        if (!mesmoValor(guardado.value(it.key()), it.value()))
            return false;
    return true;
}

// Recomputes the header's total from the stored items, so it has to run after the item has been
// written or deleted. somaTotal goes into the SQL as it stands and has to be an aggregate: over no
// rows it yields one null, which COALESCE turns into 0.
void gravarTotal(db::Transaction& tr, const DeclaracaoMovimento& d, int empresa, int numero)
{
    if (d.colunaTotal.isEmpty())
        return;
    // The first arg call fills %1 to %4 in one pass and the second fills the lowest marker left,
    // which is %5; a percent marker inside somaTotal would be taken instead.
    db::Query u(tr, QStringLiteral("UPDATE %1 SET %2 = (SELECT ROUND(COALESCE(%3, 0), %5) FROM %4 "
                                   "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO) "
                                   "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO")
                        .arg(nomeSql(d.tabela), nomeSql(d.colunaTotal), d.somaTotal, nomeSql(d.tabelaItens))
                        .arg(d.casasTotal));
    u.setInt(QStringLiteral("EMPRESA"), empresa);
    u.setInt(QStringLiteral("NUMERO"), numero);
    u.execute();
}

// Removes the row only; reversing its effects is left to the callers, which run estornar before
// this while the row still exists.
void apagarItem(db::Transaction& tr, const DeclaracaoMovimento& d, int empresa, int numero, int seq)
{
    db::Query del(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ")
                          .arg(nomeSql(d.tabelaItens)));
    del.setInt(QStringLiteral("EMPRESA"), empresa);
    del.setInt(QStringLiteral("NUMERO"), numero);
    del.setInt(QStringLiteral("SEQ"), seq);
    del.execute();
}

// Inserts or updates one row with every column of colunasItens. A new item gets its seq here,
// which is why the item is passed by reference.
void escreverItem(db::Transaction& tr, const DeclaracaoMovimento& d, ItemMovimento& item)
{
    if (item.novo) {
        db::Query m(tr, QStringLiteral("SELECT MAX(SEQ) FROM %1 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO")
                            .arg(nomeSql(d.tabelaItens)));
        m.setInt(QStringLiteral("EMPRESA"), item.empresa);
        m.setInt(QStringLiteral("NUMERO"), item.numero);
        m.open();
        // Relies on the header lock held by GravarItemMovimento, without which two stations could
        // pick the same number. Gaps stay open: with 1, 2 and 4 stored the next is 5, but once 4
        // is deleted the next is 3.
        item.seq = m.field(0).asInt() + 1;
        QStringList colunas{QStringLiteral("EMPRESA"), QStringLiteral("NUMERO"), QStringLiteral("SEQ")};
        QStringList valores{QStringLiteral(":EMPRESA"), QStringLiteral(":NUMERO"), QStringLiteral(":SEQ")};
        for (const QString& c : d.colunasItens) {
            colunas << nomeSql(c);
            valores << QLatin1Char(':') + c;
        }
        db::Query ins(tr, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(nomeSql(d.tabelaItens), colunas.join(QStringLiteral(", ")),
                                   valores.join(QStringLiteral(", "))));
        for (const QString& c : d.colunasItens)
            ins.setValue(c, item.valores.value(c));
        ins.setInt(QStringLiteral("EMPRESA"), item.empresa);
        ins.setInt(QStringLiteral("NUMERO"), item.numero);
        ins.setInt(QStringLiteral("SEQ"), item.seq);
        ins.execute();
        return;
    }
    // The update sets all the declared columns, not just the changed ones; a column absent from
    // valores is bound as an invalid QVariant.
    QStringList sets;
    for (const QString& c : d.colunasItens)
        sets << QStringLiteral("%1 = :%2").arg(nomeSql(c), c);
    db::Query up(tr, QStringLiteral("UPDATE %1 SET %2 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ")
                         .arg(nomeSql(d.tabelaItens), sets.join(QStringLiteral(", "))));
    for (const QString& c : d.colunasItens)
        up.setValue(c, item.valores.value(c));
    up.setInt(QStringLiteral("EMPRESA"), item.empresa);
    up.setInt(QStringLiteral("NUMERO"), item.numero);
    up.setInt(QStringLiteral("SEQ"), item.seq);
    up.execute();
}

} // namespace

// Stores one item unless it is gone, changed by someone else, to be removed or refused; the
// situation returned says which. The order is fixed: lock, compare, remover, conferir, write,
// lancar, aposEscrever, total.
ResultadoItemMovimento GravarItemMovimento(db::Transaction& tr, const DeclaracaoMovimento& d, ItemMovimento& item,
                                           const RegrasItemMovimento& regras)
{
    const ItemMovimento original = item;
    ResultadoItemMovimento r;
    bool escreveu = false;
    // A row that stores nothing leaves no lock behind either (the header's,
    // the item's): other stations go on at once.
    PontoSalvamento ponto(tr, "ITEM_MOVIMENTO_RESULTADO");
    // The block may run more than once, so everything it sets outside itself is reset at its
    // start: a seq assigned by a failed run must not survive, nor a result or an escreveu flag.
    repeticao::repetirNaTransacao(tr, QStringLiteral("ITEM_MOVIMENTO"), registroDocumento(d, item.numero), [&] {
        item = original;
        r = {};
        escreveu = false;
        if (!travarCabecalho(tr, d, item.empresa, item.numero)) {
            r.situacao = SituacaoItemMovimento::Removido;
            return;
        }
        // Copied before the rules see the item. Only last receives the stored row here, while
        // valores keeps the typed values, so estornar has to take what was posted earlier from
        // last.
        ItemMovimento guardado = item;
        if (!item.novo) {
            const std::optional<QVariantMap> linha = travarItem(tr, d, item.empresa, item.numero, item.seq);
            // Gone and changed are told apart by whether a row came back; for a changed one the
            // stored values are returned so that the screen can show them.
            if (!linha || !inalterado(d, *linha, item)) {
                r.situacao = linha ? SituacaoItemMovimento::Alterado : SituacaoItemMovimento::Removido;
                r.mensagem = MensagemItemAlterado;
                if (linha)
                    r.guardado = *linha;
                return;
            }
            guardado.last = *linha;
        }
        // A reason, even an empty text, means that the row must not exist. A stored row is
        // reversed and deleted and the header totalled again; a new one was never written, so
        // there is nothing to undo.
        if (regras.remover) {
            const std::optional<QString> motivo = regras.remover(tr, item);
            if (motivo) {
                r.situacao = SituacaoItemMovimento::Removido;
                r.mensagem = *motivo;
                if (!item.novo) {
                    if (regras.estornar)
                        regras.estornar(tr, guardado);
                    apagarItem(tr, d, item.empresa, item.numero, item.seq);
                    gravarTotal(tr, d, item.empresa, item.numero);
                    escreveu = true;
                }
                return;
            }
        }
        // Refusal comes before the write, so a refused item leaves the stored row and the total as
        // they were.
        if (regras.conferir) {
            const QString recusa = regras.conferir(tr, item);
            if (!recusa.isEmpty()) {
                r.situacao = SituacaoItemMovimento::Recusado;
                r.mensagem = recusa;
                return;
            }
        }
        // lancar comes after the write so that a new item already has its seq, and the total comes
        // last so that it also takes in item rows changed by aposEscrever.
        escreverItem(tr, d, item);
        if (regras.lancar)
            regras.lancar(tr, item);
        if (regras.aposEscrever)
            regras.aposEscrever(tr, item);
        gravarTotal(tr, d, item.empresa, item.numero);
        escreveu = true;
    });
    // The savepoint is completed only when rows were written, which includes the deletion asked
    // for by remover.
    if (escreveu)
        ponto.concluir();
    // No path in the block sets Gravado, so it has to be the default situation of a fresh result.
    // On success last becomes what was just written, ready for the next comparison; otherwise the
    // caller gets its item back as it was passed.
    if (r.situacao == SituacaoItemMovimento::Gravado) {
        item.novo = false;
        item.last.clear();
        for (const QString& c : d.colunasLast)
            item.last.insert(c, item.valores.value(c));
    } else {
        item = original;
    }
    return r;
}

// Reverses and deletes one item if it is still as the caller read it. After a successful deletion
// the situation keeps its default value, so callers look for Removido and Alterado only.
ResultadoItemMovimento ExcluirItemMovimento(db::Transaction& tr, const DeclaracaoMovimento& d,
                                            const ItemMovimento& item, const RegrasItemMovimento& regras)
{
    ResultadoItemMovimento r;
    bool escreveu = false;
    PontoSalvamento ponto(tr, "ITEM_MOVIMENTO_RESULTADO");
    repeticao::repetirNaTransacao(tr, QStringLiteral("ITEM_MOVIMENTO"), registroDocumento(d, item.numero), [&] {
        r = {};
        escreveu = false;
        // Taken for the lock alone, in the same header-then-item order as GravarItemMovimento, so
        // that the two do not block each other crosswise. A missing header shows up below as a
        // missing item.
        travarCabecalho(tr, d, item.empresa, item.numero);
        const std::optional<QVariantMap> linha = travarItem(tr, d, item.empresa, item.numero, item.seq);
        if (!linha) {
            // Gone already: nothing of it is left to reverse.
            r.situacao = SituacaoItemMovimento::Removido;
            return;
        }
        if (!inalterado(d, *linha, item)) {
            r.situacao = SituacaoItemMovimento::Alterado;
            r.mensagem = MensagemItemAlterado;
            r.guardado = *linha;
            return;
        }
        // Here both valores and last hold the stored row, so estornar reverses what was really
        // posted and not what the caller has in memory.
        ItemMovimento guardado = item;
        guardado.valores = *linha;
        guardado.last = *linha;
        if (regras.estornar)
            regras.estornar(tr, guardado);
        apagarItem(tr, d, item.empresa, item.numero, item.seq);
        gravarTotal(tr, d, item.empresa, item.numero);
        escreveu = true;
    });
    if (escreveu)
        ponto.concluir();
    return r;
}

// Reverses and deletes all items of a document and returns how many. Rows are taken as stored,
// without a comparison with what a screen read. The header's total is not recomputed, so a caller
// that keeps the header has to do that itself.
int ExcluirDocumentoMovimento(db::Transaction& tr, const DeclaracaoMovimento& d, int empresa, int numero,
                              const RegrasItemMovimento& regras)
{
    int removidos = 0;
    repeticao::repetirNaTransacao(tr, QStringLiteral("DOCUMENTO_MOVIMENTO"), registroDocumento(d, numero), [&] {
        // Reset for each run, or a repeated block would count the rows of the failed run as well.
        removidos = 0;
        travarCabecalho(tr, d, empresa, numero);
        QStringList colunas{QStringLiteral("SEQ")};
        for (const QString& c : d.colunasItens)
            colunas << nomeSql(c);
        db::Query itens(tr, QStringLiteral("SELECT %1 FROM %2 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                           "ORDER BY SEQ")
                                .arg(colunas.join(QStringLiteral(", ")), nomeSql(d.tabelaItens)));
        itens.setInt(QStringLiteral("EMPRESA"), empresa);
        itens.setInt(QStringLiteral("NUMERO"), numero);
        itens.open();
        // The rows are collected and the query closed before the first deletion, so no cursor is
        // open on the table while estornar and apagarItem change it.
        std::vector<ItemMovimento> lista;
        for (itens.first(); !itens.eof(); itens.next()) {
            ItemMovimento item;
            item.empresa = empresa;
            item.numero = numero;
            item.seq = itens.field(QStringLiteral("SEQ")).asInt();
            item.novo = false;
            for (const QString& c : d.colunasItens)
                item.valores.insert(c, itens.field(c).isNull() ? QVariant() : itens.field(c).value());
            // Keeps the rule of the other paths that last holds the stored row when estornar is
            // called.
            item.last = item.valores;
            lista.push_back(item);
        }
        itens.close();
        for (const ItemMovimento& item : lista) {
            if (regras.estornar)
                regras.estornar(tr, item);
            apagarItem(tr, d, empresa, numero, item.seq);
            ++removidos;
        }
    });
    return removidos;
}

// ---- The screen ----------------------------------------------------------------

TfrmMovimentoBase::TfrmMovimentoBase(const QString& nomeFormulario, const QString& titulo,
                                     DeclaracaoCadastro cabecalho, DeclaracaoMovimento movimento, QWidget* parent)
    : TfrmCadastroBase(nomeFormulario, titulo, std::move(cabecalho), parent), mov_(std::move(movimento))
{
    // The total field exists only when the declaration names a total column, so other methods have
    // to test edttotal for null. It takes no focus and therefore stays out of the tab order that
    // montarGrade works out.
    grade = new GradeDetalhe(*trquery1, this);
    if (!mov_.colunaTotal.isEmpty()) {
        edttotal = new QLineEdit(this);
        edttotal->setObjectName(QStringLiteral("edttotal"));
        edttotal->setReadOnly(true);
        edttotal->setEnabled(false);
        edttotal->setAlignment(Qt::AlignRight);
        edttotal->setFocusPolicy(Qt::NoFocus);
    }
}

// Gives 0 while no document is open or a new one is not stored yet; callers treat 0 as having no
// items and no total.
int TfrmMovimentoBase::numeroDocumento() const
{
    if (!query1->isActive() || query1->state() == db::DatasetState::Insert)
        return 0;
    return query1->field(QStringLiteral("NUMERO")).asInt();
}

// Builds the item from two readers of a grid row: valor for the present values and lido for those
// first read. A new row gets neither last nor lido, since there is no stored row to compare with.
ItemMovimento TfrmMovimentoBase::lerItem(bool novo, const DadosGradeDetalhe::ValorLinha& valor,
                                         const DadosGradeDetalhe::ValorLinha& lido) const
{
    ItemMovimento item;
    item.empresa = EmpresaAtual;
    item.numero = query1->field(QStringLiteral("NUMERO")).asInt();
    item.seq = valor(QStringLiteral("SEQ")).toInt();
    item.novo = novo;
    for (const QString& c : mov_.colunasItens) {
        const QVariant v = valor(c);
        // Blank text becomes null here, so a field filled with spaces is stored like an empty one.
        item.valores.insert(c, vazio(v) ? QVariant() : v);
    }
    if (novo)
        return item;
    // The grid's select has to deliver a LAST_ column beside each column in colunasLast.
    for (const QString& c : mov_.colunasLast)
        item.last.insert(c, valor(QStringLiteral("LAST_") + c));
    // Columns that the grid does not select, or that it reads from another table, are left out:
    // their values need not match the item row and would make it look changed.
    for (const QString& c : mov_.colunasItens)
        if (grade->dados.fieldIndex(c) >= 0 && !mov_.colunasDeOutraTabela.contains(c))
            item.lido.insert(c, lido(c));
    return item;
}

// Sets up the grid's SQL, callbacks, keys and place on the form, then loads the items. Calls to
// exigirData belong before it, because the first registered date is where the focus goes when
// leaving the grid upwards.
void TfrmMovimentoBase::montarGrade(const QList<ui::ColumnSpec>& colunas)
{
    grade->setObjectName(grade->objectName().isEmpty() ? QStringLiteral("dbitens") : grade->objectName());
    grade->perguntaExclusao = mov_.perguntaExclusao;
    auto& d = grade->dados;
    d.setSelectSql(mov_.selectItens);
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("NUMERO")).setInt(query1->field(QStringLiteral("NUMERO")).asInt());
    };
    d.gravarLinha = [this](bool inserindo, const DadosGradeDetalhe::ValorLinha& valor,
                           const DadosGradeDetalhe::DefinirValorLinha& definir) {
        // Cleared at each post so that a mark left by an earlier row cannot make removerLinha skip
        // a real deletion.
        linhaNaoGuardada_ = false;
        ItemMovimento item = lerItem(inserindo, valor,
                                     [this](const QString& c) { return grade->dados.valorLido(c); });
        ResultadoItemMovimento r;
        try {
            r = GravarItemMovimento(*trquery1, mov_, item, regrasItem());
        } catch (const ErroLancamentoEstoque& e) {
            MensagemAtencao(e.mensagem(), true);
        } catch (const ErroRegistroEmUso& e) {
            // Nothing was stored: the row stays as typed.
            MensagemAtencao(e.mensagem(), true);
        }
        switch (r.situacao) {
        case SituacaoItemMovimento::Gravado:
            // The row takes back the stored values, the new LAST_ values and the seq. Without them
            // its next change would be compared with outdated values and found altered, or look
            // for the wrong SEQ.
            for (auto it = item.valores.cbegin(); it != item.valores.cend(); ++it)
                definir(it.key(), it.value());
            for (auto it = item.last.cbegin(); it != item.last.cend(); ++it)
                definir(QStringLiteral("LAST_") + it.key(), it.value());
            definir(QStringLiteral("SEQ"), item.seq);
            return;
        case SituacaoItemMovimento::Recusado:
            MensagemAtencao(r.mensagem, true);
            return;
        case SituacaoItemMovimento::Removido:
            // The database no longer holds this row, or never did. The mark makes
            // conferirAposPostar hand the reason to the grid and lets removerLinha drop the row
            // without another deletion.
            linhaNaoGuardada_ = true;
            mensagemRemocao_ = r.mensagem;
            return;
        case SituacaoItemMovimento::Alterado:
            // The row shows what is stored now.
            for (auto it = r.guardado.cbegin(); it != r.guardado.cend(); ++it) {
                definir(it.key(), it.value());
                if (mov_.colunasLast.contains(it.key()))
                    definir(QStringLiteral("LAST_") + it.key(), it.value());
            }
            MensagemAtencao(r.mensagem);
            // Put off until control is back in the event loop, because reloading at once would
            // replace the rows while this one is still being posted.
            QTimer::singleShot(0, this, [this] { reabrirItens(); });
            return;
        }
    };
    d.removerLinha = [this](const DadosGradeDetalhe::ValorLinha& valor) {
        // The mark serves once: this row is already out of the database, and the next removal has
        // to reach ExcluirItemMovimento again.
        if (linhaNaoGuardada_) {
            linhaNaoGuardada_ = false;
            return;
        }
        // The same reader serves for present and read values, so the comparison is between the row
        // as the grid holds it and the stored one.
        const ItemMovimento item = lerItem(false, valor, valor);
        ResultadoItemMovimento r;
        try {
            r = ExcluirItemMovimento(*trquery1, mov_, item, regrasItem());
        } catch (const ErroRegistroEmUso& e) {
            MensagemAtencao(e.mensagem(), true);
        }
        if (r.situacao == SituacaoItemMovimento::Alterado) {
            // Scheduled before the message, so the reload does not depend on how the message call
            // ends.
            QTimer::singleShot(0, this, [this] { reabrirItens(); });
            MensagemAtencao(r.mensagem, true);
        }
    };
    grade->conferirAposPostar = [this](db::RecordSet&) -> std::optional<QString> {
        if (!linhaNaoGuardada_)
            return std::nullopt;
        return mensagemRemocao_;
    };
    grade->aposPostar = [this](db::RecordSet&) { mostrarTotal(); };
    grade->aposExcluir = [this](db::RecordSet&) { mostrarTotal(); };
    // An item can be stored only under a stored header: with none, travarCabecalho finds nothing
    // and the row would end as Removido.
    grade->aoEntrar = [this] { return GravarAntesDaGrade(*this); };
    // A row without a code counts as untouched, whatever its other columns hold.
    grade->linhaIntocada = [this](const db::RecordSet& r) {
        return r.field(mov_.colunaCodigo).isNull() || r.field(mov_.colunaCodigo).asString().trimmed().isEmpty();
    };
    grade->definirColunas(colunas);
    grade->colunasPuladas = mov_.colunasPuladas;
    grade->pularAoEntrar = true;
    grade->colunaChave = mov_.colunaCodigo;
    grade->colunaSaida = mov_.colunaQuantidade;
    grade->destinoSaida = btnGravar;
    if (!mov_.colunaQuantidade.isEmpty()) {
        grade->colunaDecimal(mov_.colunaQuantidade);
        grade->colunaRetorno(mov_.colunaQuantidade, mov_.colunaCodigo);
    }
    grade->colunaSubida = mov_.colunaCodigo;
    if (mov_.sobeAoCabecalho && !datas_.isEmpty())
        grade->destinoSubida = datas_.first().campo;
    if (edttotal)
        adicionarCampo(mov_.rotuloTotal, edttotal);
    adicionarAbaixoDoFormulario(grade);
    // The grid was made before the header's fields: it comes after them.
    QWidget* antes = nullptr;
    // Walks the focus chain once round and keeps the last tab-reachable widget of this form that
    // is neither the grid, nor inside it, nor a push button. The chain spans the whole window,
    // hence the ancestor test.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && w != grade && !grade->isAncestorOf(w) && !qobject_cast<QPushButton*>(w) &&
            (w->focusPolicy() & Qt::TabFocus))
            antes = w;
    if (antes)
        QWidget::setTabOrder(antes, grade);
    // Every column shows without scrolling sideways.
    int largura = 0;
    // Columns without a width count as 80: widths of 60, 0 and 200 give 340, and with the margin
    // of 40 a minimum of 380.
    for (const ui::ColumnSpec& c : colunas)
        largura += c.width > 0 ? c.width : 80;
    grade->setMinimumWidth(largura + 40);
    grade->definirTeclas(keys());
    reabrirItens();
}

// Loads the items of the current document and its total. Without a stored document both parameters
// are 0, so items of the one shown before do not stay in the grid.
void TfrmMovimentoBase::reabrirItens()
{
    const int numero = numeroDocumento();
    grade->reabrir([numero](db::Query& p) {
        p.setInt(QStringLiteral("EMPRESA"), numero > 0 ? EmpresaAtual : 0);
        p.setInt(QStringLiteral("NUMERO"), numero);
    });
    mostrarTotal();
}

void TfrmMovimentoBase::mostrarTotal()
{
    if (!edttotal)
        return;
    // The total is read from the header table because gravarTotal changes it there with its own
    // UPDATE, which the row held by query1 does not reflect.
    const int numero = numeroDocumento();
    double total = 0;
    if (numero > 0) {
        trquery1->ensureActive();
        db::Query t(*trquery1, QStringLiteral("SELECT %1 FROM %2 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO")
                                   .arg(nomeSql(mov_.colunaTotal), nomeSql(mov_.tabela)));
        t.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        t.setInt(QStringLiteral("NUMERO"), numero);
        t.open();
        total = t.isEmpty() || t.field(0).isNull() ? 0.0 : t.field(0).asDouble();
    }
    // Brazilian format whatever the system's locale: 1234.5 with two places shows as 1.234,50.
    edttotal->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(total, 'f', mov_.casasTotal));
    totalMostrado();
}

// Posts a row still being edited and tells whether the grid is free to leave. An aborted post
// gives false, and so does one after which the grid is not back in browse state.
bool TfrmMovimentoBase::gravarItem()
{
    if (!grade->dados.isEditing())
        return true;
    try {
        grade->dados.post();
    } catch (const ui::SilentAbort&) {
        return false;
    }
    return grade->dados.state() == db::DatasetState::Browse;
}

// A record can be loaded before montarGrade has run; the items are then skipped, as montarGrade
// loads them itself at its end.
void TfrmMovimentoBase::registroCarregado()
{
    if (grade && grade->modelo)
        reabrirItens();
}

// Drops a row still being edited; one that has to be kept must go through gravarItem first.
void TfrmMovimentoBase::antesGravar()
{
    grade->cancelar();
}

// The open edit is dropped first so that it cannot be posted into a document being deleted. The
// items go in the transaction passed in, so their reversal stands or falls with it.
void TfrmMovimentoBase::excluirDetalhes(db::Transaction& tr)
{
    grade->cancelar();
    ExcluirDocumentoMovimento(tr, mov_, EmpresaAtual, query1->field(QStringLiteral("NUMERO")).asInt(), regrasItem());
}

QString TfrmMovimentoBase::referenciaLog(const QVariant& codigo) const
{
    return mov_.prefixoReferenciaLog + codigo.toString();
}

QString TfrmMovimentoBase::observacaoLog() const
{
    return observacaoMovimento();
}

// Dates are checked in the order they are registered; the flag decides whether that happens before
// or after the base class's own checks.
void TfrmMovimentoBase::exigirData(ui::DataLineEdit* campo, const QString& coluna, const QString& mensagem,
                                   bool antesDosObrigatorios)
{
    datas_.append({campo, coluna, mensagem, antesDosObrigatorios});
}

bool TfrmMovimentoBase::verificarDatas(bool antesDosObrigatorios)
{
    // Moves what is typed in the fields into query1 first, since the check reads the dataset and
    // not the widgets.
    dsquery->storeAll();
    for (const Data& d : datas_) {
        if (d.antesDosObrigatorios != antesDosObrigatorios)
            continue;
        const db::Field f = query1->field(d.coluna);
        // Stops at the first missing or invalid date, so the user gets one message and the focus
        // on that field.
        if (f.isNull() || !f.asDate().isValid()) {
            MensagemAtencao(d.mensagem);
            focar(d.campo);
            return false;
        }
    }
    return true;
}

// The short circuit keeps the order and shows one problem at a time: early dates, then the base
// class's checks, then the remaining dates.
bool TfrmMovimentoBase::verificarCampos()
{
    return verificarDatas(true) && TfrmCadastroBase::verificarCampos() && verificarDatas(false);
}
