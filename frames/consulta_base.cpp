/*
 * Shows the rows of a table one window at a time and lets the user search, reorder and pick one.
 * JanelaConsulta turns a declaration into SQL, keeps the current window in memory and moves it by
 * asking for the rows before or after a known row's key. TfrmConsultaBase shows that window in a
 * grid and turns keys, wheel, scroll bar and check boxes into calls on it. Control runs from
 * listar, which reads the typed text according to the order in force, to buscar, which builds the
 * statement, to carregarLinhas, which replaces the rows and signals the change. The order must
 * therefore be settled before a text is listed; order -1 means the code order. The search text and
 * the chosen row travel through globals such as TextoPesquisa and CodigoSelecionado.
 */
#include "frames/consulta_base.h"

#include "frames/formularios.h"
#include "services/globais.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace {

// Names cannot be bound as parameters, so those that come from the declaration are quoted before
// they enter the SQL text.
QString identificador(const QString& nome)
{
    return db::Database::quoteIdentifier(nome);
}

// A declaration without orders receives one on its description, so index 0 of ordens is valid once
// the window is constructed; starting in the description order depends on it.
DeclaracaoConsulta completar(DeclaracaoConsulta d)
{
    if (d.ordens.isEmpty())
        d.ordens.append({d.descricao, QStringLiteral("Consultar pela Descrição  ( F2 )"), Qt::Key_F2, QStringLiteral("n")});
    return d;
}

// Every text compared with a column is cut to a size any column accepts, so
// an over-long typed value lists instead of failing.
// "*", "#", a digit or a letter starts a typed search.
bool teclaDePesquisa(const QString& t)
{
    // A key such as Shift carries no text and fails the size test. The limit of 128 keeps accented
    // letters out: "e" opens a search, "é" does not.
    return t.size() == 1 && (t[0] == QLatin1Char('*') || t[0] == QLatin1Char('#') ||
                             (t[0].unicode() < 128 && t[0].isLetterOrNumber()));
}

// The cast gives the parameter a length of its own instead of the compared column's. Texts cut to
// 255 characters before binding fit it exactly.
const QString kTextoVinculado = QStringLiteral("CAST(:PESQUISA AS VARCHAR(255))");

// The columns of chaveLinha, blanks around the commas left out.
QStringList colunasDaLinha(const QString& lista)
{
    // An empty list gives no columns, and "A, ,B" gives A and B, so callers can rely on getting no
    // blank names.
    QStringList colunas;
    for (const QString& c : lista.split(QLatin1Char(',')))
        if (!c.trimmed().isEmpty())
            colunas << c.trimmed();
    return colunas;
}

// A column read as NULL can arrive as a valid variant holding a null, while a position past the
// end of a key list gives an invalid one; both count as null here.
bool nulo(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

// Parses a tie-break list: "DATA DESC, NUMERO" gives DATA running down and NUMERO running up. DESC
// counts when it is the last of at least two words, so a column called DESC standing alone is
// still read as a name.
QList<ColunaOrdenacao> ColunasDesempate(const QString& desempate)
{
    QList<ColunaOrdenacao> colunas;
    for (const QString& c : colunasDaLinha(desempate)) {
        // Skipping empty parts tolerates several blanks before DESC. Taking the first part is
        // valid because colunasDaLinha has already dropped blank items.
        const QStringList partes = c.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        colunas.append({partes.first(), partes.size() > 1 && partes.last().compare(QLatin1String("DESC"),
                                                                                   Qt::CaseInsensitive) == 0});
    }
    return colunas;
}

// Builds an order with a direction of its own: 1 runs down, 0 runs up, and a negative value leaves
// the direction to the declaration, as decrescenteEmVigor reads it.
OrdemConsulta OrdemConsultaDirecao(const QString& coluna, const QString& caixa, int tecla, const QString& modo,
                                   int decrescente)
{
    OrdemConsulta o{coluna, caixa, tecla, modo};
    o.decrescente = decrescente;
    return o;
}

// Writes the condition that places a window before or after a known row and puts the values to
// bind in valores, keyed by parameter name without the colon. The values in chave must follow the
// order of colunas. With antes the row itself is left out; without it the row is included. No
// columns means no condition.
QString CondicaoChaveJanela(const QList<ColunaOrdenacao>& colunas, const QVariantList& chave, bool antes,
                            QVariantMap& valores, const QString& prefixo)
{
    if (colunas.isEmpty())
        return {};
    // (a, b, c) past the row's values column by column, each in its own
    // direction: a > :L0 OR (a = :L0 AND (b < :L1 OR (b = :L1 AND c >= :L2))).
    QString condicao;
    // Built from the last column outwards, each step wrapping the condition made so far. For NOME
    // and CODIGO running up, prefix L and rows from the key on, the first pass gives (CODIGO > :L1
    // OR CODIGO = :L1), and the second gives (NOME > :L0 OR (NOME = :L0 AND that)).
    for (int i = colunas.size() - 1; i >= 0; --i) {
        const QString c = colunas[i].expressao;
        const QVariant v = chave.value(i);
        const QString p = QLatin1Char(':') + prefixo + QString::number(i);
        // A null value is tested with IS NULL or IS NOT NULL and leaves no parameter in the text,
        // so it must not be added to the values to bind either.
        if (!nulo(v))
            valores[prefixo + QString::number(i)] = v;
        // Past the row: a greater value where the column runs up, a lower
        // one where it runs down; the other way round for the rows before.
        const bool maior = colunas[i].desc == antes;
        // Null counts as lower than any value, as the engine sorts it: past a null going up lies
        // whatever is not null, below a null lies nothing, and below a value lie the smaller
        // values and the nulls.
        const QString alem = maior ? (nulo(v) ? QStringLiteral("%1 IS NOT NULL").arg(c) : QStringLiteral("%1 > %2").arg(c, p))
                                   : (nulo(v) ? QStringLiteral("1 = 0")
                                              : QStringLiteral("(%1 < %2 OR %1 IS NULL)").arg(c, p));
        const QString igual = nulo(v) ? QStringLiteral("%1 IS NULL").arg(c) : QStringLiteral("%1 = %2").arg(c, p);
        // The last column decides whether the row itself belongs to the window: equality is
        // accepted there for a window that starts at the row and refused for one that ends before
        // it.
        if (i == colunas.size() - 1)
            condicao = antes ? alem : QStringLiteral("(%1 OR %2)").arg(alem, igual);
        else
            condicao = QStringLiteral("(%1 OR (%2 AND %3))").arg(alem, igual, condicao);
    }
    // The plain bound on the first column lets the engine start its index
    // walk at the row instead of scanning up to it.
    QString limite;
    // A null first value has no parameter to compare with, so the bound is left out and the nested
    // condition stands alone.
    if (!nulo(chave.value(0)))
        limite = QStringLiteral(" AND %1 %2 :%3").arg(colunas[0].expressao,
                                                       colunas[0].desc == antes ? QStringLiteral(">=")
                                                                                : QStringLiteral("<="),
                                                       prefixo + QLatin1Char('0'));
    return limite + QStringLiteral(" AND ") + condicao;
}

// Gives a PLAN clause, with its leading blank, that walks the index orderIndex names for these
// columns and this direction. When it names none the clause is empty and the engine chooses its
// own plan.
QString PlanoOrdemIndice(const db::Database& banco, const QString& tabela, const QString& apelido,
                         const QStringList& colunas, bool descendente)
{
    const QString indice = banco.orderIndex(tabela, colunas, descendente);
    return indice.isEmpty() ? QString()
                            : QStringLiteral(" PLAN (%1 ORDER %2)").arg(apelido, db::Database::quoteIdentifier(indice));
}

// Must receive the same columns as CondicaoChaveJanela. For the window before a row each direction
// is turned round, so that the first rows read are those nearest to it: DATA DESC, NUMERO becomes
// DATA, NUMERO DESC. The rows then arrive backwards and carregarLinhas reverses them.
QString OrdenacaoChaveJanela(const QList<ColunaOrdenacao>& colunas, bool antes)
{
    QStringList ordem;
    for (const ColunaOrdenacao& c : colunas)
        ordem << (c.desc != antes ? c.expressao + QStringLiteral(" DESC") : c.expressao);
    return ordem.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------- JanelaConsulta

JanelaConsulta::JanelaConsulta(const db::Database& banco, DeclaracaoConsulta declaracao)
    : decl_(completar(std::move(declaracao))), banco_(banco)
{
    // Each reading sees what was committed before it: a screen that changes
    // the rows it lists (a check confirmed) lists them again as they are.
    tr_ = std::make_unique<db::Transaction>(banco_, db::readCommitted());
    tr_->start();
    // A value below -1 in ordemInicial means none was declared; then ordemInicialDescricao picks
    // order 0 or, when false, the code order. An explicit -1 asks for the code order whatever that
    // flag says.
    ordem_ = decl_.ordemInicial >= -1 ? decl_.ordemInicial : decl_.ordemInicialDescricao ? 0 : -1;

    // Gathers the columns the SELECT has to bring. Besides those shown in the grid, the key, the
    // order columns and the tie-breakers are needed, because the key of a row is later read back
    // from the rows in memory.
    QStringList campos{decl_.chave, decl_.descricao};
    for (const ColunaConsulta& c : decl_.colunas)
        campos << c.campo;
    for (const OrdemConsulta& o : decl_.ordens) {
        campos << o.coluna;
        for (const ColunaOrdenacao& c : ColunasDesempate(o.desempate))
            campos << c.expressao;
    }
    // The group key and the detail field are not added by this constructor, so a declaration that
    // uses them has to name them here or among its shown columns.
    campos << decl_.camposExtras;
    campos << colunasDaLinha(decl_.chaveLinha);
    if (decl_.temInativo)
        campos << QStringLiteral("INATIVO");
    // Names are kept in upper case and once each. The position in campos_ is also the column
    // number in linhas_ and tipos_, so the three must stay in step.
    for (const QString& c : campos)
        if (!campos_.contains(c.toUpper()))
            campos_ << c.toUpper();
}

JanelaConsulta::~JanelaConsulta()
{
    if (tr_ && tr_->isActive())
        tr_->rollback();
}

// The column that sorts the list and receives the typed value. The order in force must be -1 or a
// valid index of ordens.
QString JanelaConsulta::colunaOrdem() const
{
    return ordem_ < 0 ? decl_.chave : decl_.ordens.at(ordem_).coluna;
}

// Decides how a typed text is read: "d" as a date, "s" as a whole number, other modes as text.
QString JanelaConsulta::modoOrdem() const
{
    return ordem_ < 0 ? decl_.modoCodigo : decl_.ordens.at(ordem_).modo;
}

// Starts a new search from the typed text and returns the text the caller should keep. At most one
// of contem_ and valor_ is set, and both are cleared first so that nothing of the previous search
// remains. In the built statement "*SILVA" searches for names containing SILVA and comes back as
// "%SILVA%".
QString JanelaConsulta::listar(const QString& texto)
{
    contem_.clear();
    valor_ = QVariant();
    QString guardado = texto;
    if (decl_.sentenca) {
        // The lookup's own statement reads the text itself; an order found by
        // equality compares a leading "*" as typed.
        texto_ = texto;
        // The text passed to the statement still has its asterisk; this flag tells it that a
        // contains search was meant. An order that does not slide keeps the asterisk as an
        // ordinary character.
        contemTexto_ = decl_.pesquisaContem && texto.startsWith(QLatin1Char('*')) &&
                       (ordem_ < 0 || decl_.ordens.at(ordem_).desliza);
        if (contemTexto_)
            guardado = QLatin1Char('%') + texto.mid(1);
        direcao_ = QStringLiteral("Crescente");
        buscar(Limite::Nenhum, {}, false);
        return guardado;
    }
    // An asterisk alone leaves contem_ empty, for which buscar writes no condition, so the list
    // starts from its beginning.
    if (decl_.pesquisaContem && texto.startsWith(QLatin1Char('*'))) {
        contem_ = texto.mid(1);
        guardado = QLatin1Char('%') + contem_ + QLatin1Char('%');
    } else if (decrescenteEmVigor() && texto.trimmed().isEmpty()) {
        // Nothing typed: from the top of the descending order.
    } else if (modoOrdem() == QLatin1String("d")) {
        // Typed as dd/mm/yyyy; a date not complete lists from the start.
        const QDate data = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (data.isValid())
            valor_ = data;
    } else if (ordem_ < 0 && decl_.chaveTexto) {
        // A text key is compared as typed, blanks included, and cut to the declared length. With
        // no text valor_ stays invalid and no bound is written.
        if (!texto.isEmpty())
            valor_ = texto.left(decl_.tamanhoPesquisaCodigo);
    } else if (texto.trimmed().isEmpty() &&
               (ordem_ < 0 || (modoOrdem() == QLatin1String("s") &&
                               colunaOrdem().compare(decl_.chave, Qt::CaseInsensitive) == 0))) {
        // Nothing typed in the code order (or an order box on the code): the
        // whole table, with no bound. A bound that keeps every row still lets
        // the engine gather the rows of another index over the same columns
        // before the first window.
    } else if (ordem_ < 0 || modoOrdem() == QLatin1String("s")) {
        // "0" + the text: an empty value lists from code 0, the whole table.
        bool ok = false;
        // "12" becomes "012" and reads as 12. A text such as "abc" or "-5" fails the conversion
        // and lists from 0.
        const qlonglong n = (QStringLiteral("0") + texto.trimmed()).toLongLong(&ok);
        // The value is bound as an int, so a number beyond that range is held at its limit:
        // 99999999999 becomes 2147483647 instead of wrapping round.
        valor_ = static_cast<int>(ok ? std::clamp<qlonglong>(n, INT_MIN, INT_MAX) : 0);
    } else {
        valor_ = texto.left(255);
    }
    direcao_ = QStringLiteral("Crescente");
    buscar(Limite::Nenhum, {}, false);
    return guardado;
}

// Runs the last search again from the text or bound listar left behind, so that a changed setting
// such as inativos_ takes effect without reading the text a second time.
void JanelaConsulta::repetir()
{
    direcao_ = QStringLiteral("Crescente");
    buscar(Limite::Nenhum, {}, false);
}

// Puts back the rows saved before a reading that found nothing. The types need no restoring, since
// each reading brings the same campos_. The reset is signalled first because the row number refers
// to the restored rows.
void JanelaConsulta::restaurar(const std::vector<std::vector<QVariant>>& linhas, int linha)
{
    linhas_ = linhas;
    linha_ = linha;
    changed(Change::Reset);
    changed(Change::CurrentRow, linha_);
}

// The code order slides; another order does so if declared that way. Otherwise descer and subir
// return false and leave the rows as they are.
bool JanelaConsulta::deslizaNaOrdem() const
{
    return ordem_ < 0 || decl_.ordens.at(ordem_).desliza;
}

// Moves past the current row by reading a new window that starts at its key. With row 120 current,
// the new window begins with 120 and the cursor lands on the row after it. Returns false, with
// rows and cursor unchanged, when nothing follows.
bool JanelaConsulta::descer()
{
    if (linha_ < 0 || !deslizaNaOrdem())
        return false;
    const int partida = linha_;
    // Rows and key are copied before buscar, which replaces linhas_ and moves linha_.
    const auto anteriores = linhas_;
    const QVariantList chave = chaveDaLinha(partida);
    buscar(Limite::APartirDe, chave, false);
    // The window starts with the row's own key (every row of it); the rows
    // after those are the new ones.
    int mesmas = 0;
    // A unique key gives 1. If three rows share the key, they fill positions 0 to 2 and the cursor
    // goes to position 3, the first row with a different key.
    while (mesmas < rowCount() && chaveDaLinha(mesmas) == chave)
        ++mesmas;
    if (rowCount() <= qMax(mesmas, 1)) {
        // Nothing beyond the row: keep what was shown.
        restaurar(anteriores, partida);
        return false;
    }
    direcao_ = QStringLiteral("Crescente");
    setCurrentRow(qMax(mesmas, 1));
    return true;
}

// Finds the first row that matches the text, then lists from that row on. The first reading
// filters by localiza_; the second starts at the key of the row found, without the filter, so the
// rows after the match are shown too. Text that cannot be read, or no match, returns false with
// the earlier rows in place.
bool JanelaConsulta::localizar(const QString& texto)
{
    const auto anteriores = linhas_;
    const int partida = linha_;
    const QString contemAntes = contem_;
    const QVariant valorAntes = valor_;
    // The type stored in localiza_ selects the comparison made in buscar: a date matches the whole
    // day, an integer matches by equality, and a text matches by its beginning.
    if (modoOrdem() == QLatin1String("d")) {
        const QDate data = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!data.isValid())
            return false;
        localiza_ = data;
    } else if (modoOrdem() == QLatin1String("s") && decl_.localizaNumeroInteiro) {
        bool ok = false;
        const qlonglong numero = texto.trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        localiza_ = numero;
    } else {
        localiza_ = texto.trimmed().left(255);
        if (localiza_.toString().isEmpty())
            return false;
    }
    // The bound of an earlier search would hide matches that lie before it, so it is removed; it
    // is put back if nothing is found.
    contem_.clear();
    valor_ = QVariant();
    buscar(Limite::Nenhum, {}, false);
    // Cleared before the second reading, which would otherwise list the matching rows alone.
    localiza_ = QVariant();
    if (rowCount() == 0) {
        contem_ = contemAntes;
        valor_ = valorAntes;
        restaurar(anteriores, partida);
        return false;
    }
    // The bounds stay empty after a match, so sliding up or down from here runs over the whole
    // list.
    buscar(Limite::APartirDe, chaveDaLinha(0), false);
    direcao_ = QStringLiteral("Crescente");
    return true;
}

// Reads the window that ends just before the first row shown, whichever row is current. If that
// row is 120 and the window holds 50 consecutive codes, the result is 70 to 119 with the cursor on
// 119. When nothing comes before, the rows and cursor are put back.
bool JanelaConsulta::subir()
{
    if (rowCount() == 0 || !deslizaNaOrdem())
        return false;
    const auto anteriores = linhas_;
    const int partida = linha_;
    const bool contemAntes = contemTexto_;
    // Some statements apply the contains test going forward only, so the flag is dropped before
    // reading upwards. It returns to its earlier value if no row is found and stays off otherwise.
    if (decl_.sentenca && decl_.contemSomenteAdiante)
        contemTexto_ = false;
    buscar(Limite::Antes, chaveDaLinha(0), true);
    if (rowCount() == 0) {
        contemTexto_ = contemAntes;
        restaurar(anteriores, partida);
        return false;
    }
    direcao_ = QStringLiteral("Decrescente");
    return true;
}

// Lists the columns that identify a row, in sorting order: order column, tie-breakers, group, key,
// then chaveLinha. Both chaveDaLinha and the ordering in buscar are built from this list, which
// keeps values and columns paired by position.
QStringList JanelaConsulta::colunasChaveComposta() const
{
    // A statement that lists by one of its orders when no box is ticked keys
    // its rows by that order.
    const int o = ordem_ >= 0 ? ordem_ : (decl_.sentenca ? decl_.ordemSemCaixa : -1);
    QStringList colunas{o >= 0 ? decl_.ordens.at(o).coluna : decl_.chave};
    if (o >= 0)
        for (const ColunaOrdenacao& c : ColunasDesempate(decl_.ordens.at(o).desempate))
            colunas << c.expressao;
    colunas << decl_.chaveGrupo << decl_.chave << colunasDaLinha(decl_.chaveLinha);
    // An undeclared group leaves an empty name, and the key may appear twice. Order NOME, key
    // CODIGO and chaveLinha "CODIGO,ITEM" end as NOME, CODIGO, ITEM, the first appearance being
    // kept.
    colunas.removeAll(QString());
    colunas.removeDuplicates();
    return colunas;
}

// Gives the key in the shape buscar expects: the composite values, the code alone in the code
// order, or the order value followed by the code. The row must exist and its key columns must be
// in campos_, since neither is checked.
QVariantList JanelaConsulta::chaveDaLinha(int linha) const
{
    if (chaveComposta() || decl_.sentenca) {
        QVariantList valores;
        for (const QString& c : colunasChaveComposta())
            valores << linhas_[linha][columnIndex(c)];
        return valores;
    }
    const QVariant codigo = linhas_[linha][columnIndex(decl_.chave)];
    if (ordem_ < 0)
        return {codigo};
    return {linhas_[linha][columnIndex(colunaOrdem())], codigo};
}

// An order's own direction wins over the declaration's; a negative value there, or the code order,
// falls back to the declaration.
bool JanelaConsulta::decrescenteEmVigor() const
{
    if (ordem_ >= 0 && decl_.ordens.at(ordem_).decrescente >= 0)
        return decl_.ordens.at(ordem_).decrescente == 1;
    return decl_.decrescente;
}

// Lets the lookup supply the statement for the requested window. It must return the columns of
// campos_ under those names, and for the window before a row it must return the nearest rows
// first, because carregarLinhas reverses them just as it does for the built statement.
void JanelaConsulta::buscarSentenca(Limite limite, const QVariantList& chaveLimite, bool decrescente)
{
    PedidoJanela pedido;
    pedido.limite = limite == Limite::Nenhum    ? PedidoJanela::Limite::Nenhum
                    : limite == Limite::APartirDe ? PedidoJanela::Limite::APartirDe
                                                  : PedidoJanela::Limite::Antes;
    pedido.ordem = ordem_;
    pedido.texto = texto_;
    pedido.chave = chaveLimite;
    pedido.contem = contemTexto_;
    pedido.inativos = inativos_;
    pedido.tamanho = decl_.tamanhoJanela;
    pedido.banco = &banco_;
    const SentencaJanela sentenca = decl_.sentenca(pedido);
    sql_ = sentenca.sql;
    if (!tr_->isActive())
        tr_->start();
    db::Query consulta(*tr_, sentenca.sql);
    for (auto it = sentenca.valores.cbegin(); it != sentenca.valores.cend(); ++it)
        consulta.setValue(it.key(), it.value());
    consulta.open();
    carregarLinhas(consulta, decrescente);
}

// Copies the whole result into memory, so the query can be closed as soon as this returns. With
// decrescente the rows arrive from the nearest backwards, 119, 118 and so on, and are turned round
// for display.
void JanelaConsulta::carregarLinhas(db::Query& consulta, bool decrescente)
{
    tipos_.clear();
    // Types come from the query's field definitions rather than from a row, so columnType also
    // answers for an empty list.
    for (const QString& c : campos_)
        tipos_.push_back(consulta.fieldDef(consulta.fieldIndex(c)).type);
    linhas_.clear();
    std::vector<int> indices;
    for (const QString& c : campos_)
        indices.push_back(consulta.fieldIndex(c));
    for (consulta.first(); !consulta.eof(); consulta.next()) {
        std::vector<QVariant> linha;
        linha.reserve(indices.size());
        for (int i : indices)
            linha.push_back(consulta.field(i).value());
        linhas_.push_back(std::move(linha));
    }
    if (decrescente)
        std::reverse(linhas_.begin(), linhas_.end());
    // After an upward reading the cursor goes to the last row, next to where the user came from;
    // otherwise to the first. An empty list has row -1.
    linha_ = linhas_.empty() ? -1 : (decrescente ? rowCount() - 1 : 0);
    changed(Change::Reset);
    changed(Change::CurrentRow, linha_);
}

// Builds and runs the statement for one window. Without a limit the typed value bounds it; with
// one, the key of a known row does. Parameters are bound further down under the same tests that
// wrote them into the text, so a condition changed in one place has to be changed in the other.
void JanelaConsulta::buscar(Limite limite, const QVariantList& chaveLimite, bool decrescente)
{
    // While this is set the grid's selection signals are ignored; replacing the rows moves the
    // grid's own current index, which would otherwise overwrite the cursor.
    ocupado_ = true;
    // The destructor clears the flag on each way out, including the early return below and an
    // exception from the query.
    struct Livre {
        bool& f;
        ~Livre() { f = false; }
    } livre{ocupado_};
    if (decl_.sentenca) {
        buscarSentenca(limite, chaveLimite, decrescente);
        return;
    }

    const bool porCodigo = ordem_ < 0;
    // A column of the table, with the alias when the lookup joins others.
    const auto propria = [this](const QString& nome) {
        return decl_.apelido.isEmpty() ? identificador(nome) : decl_.apelido + QLatin1Char('.') + identificador(nome);
    };
    // A computed column is written as its expression, a joined one as the
    // joined table's column.
    const auto calculada = [this](const QString& nome) {
        // The parentheses keep an expression whole when it is followed by a comparison or another
        // operator.
        for (const auto& [coluna, expressao] : decl_.expressoes)
            if (coluna.compare(nome, Qt::CaseInsensitive) == 0)
                return QStringLiteral("(%1)").arg(expressao);
        return QString();
    };
    // A name is looked up as a computed column, then as a joined one, then as the table's own. The
    // expression itself is used in conditions because WHERE cannot see a name given by AS in the
    // select list.
    const auto ref = [this, &propria, &calculada](const QString& nome) {
        const QString expressao = calculada(nome);
        if (!expressao.isEmpty())
            return expressao;
        for (const auto& [coluna, juntada] : decl_.colunasJuncao)
            if (coluna.compare(nome, Qt::CaseInsensitive) == 0)
                return QStringLiteral("(%1)").arg(juntada);
        return propria(nome);
    };
    // EMPRESA and INATIVO as written before there were joins.
    const auto fixa = [this](const char* nome) {
        return decl_.apelido.isEmpty() ? QString::fromLatin1(nome) : decl_.apelido + QLatin1Char('.') + QLatin1String(nome);
    };
    const bool ordemCalculada = !calculada(colunaOrdem()).isEmpty();
    const QString col = ref(colunaOrdem());
    const QString chave = propria(decl_.chave);

    QStringList lista;
    // Computed and joined columns are named with AS, so that carregarLinhas finds them under the
    // names held in campos_.
    for (const QString& c : campos_)
        lista << (ref(c) == propria(c) ? propria(c) : ref(c) + QStringLiteral(" AS ") + identificador(c));
    // The joins are added together with the alias, so a declaration with joins must give one.
    QString origem = identificador(decl_.tabela);
    if (!decl_.apelido.isEmpty())
        origem += QLatin1Char(' ') + decl_.apelido + decl_.juncoes;
    // The constant condition lets each later one start with AND. List and source are filled in by
    // a single arg call, so a percent sign followed by a digit inside an expression is not taken
    // for a placeholder.
    QString sql = QStringLiteral("SELECT FIRST %1 %2 FROM %3 WHERE 1 = 1")
                      .arg(decl_.tamanhoJanela)
                      .arg(lista.join(QStringLiteral(", ")), origem);
    if (decl_.porEmpresa)
        sql += QStringLiteral(" AND %1 = :EMPRESA").arg(fixa("EMPRESA"));
    if (decl_.leFiltro)
        sql += CondicoesSqlFiltro(FiltroPesquisa);
    CondicoesConsulta proprias;
    // Called once per reading, so the text and the values bound below come from the same answer.
    if (decl_.condicoes) {
        proprias = decl_.condicoes();
        sql += proprias.sql;
    }
    // Comparing a null with '2' gives neither true nor false, so without the IS NULL test the rows
    // with an empty INATIVO would disappear from the list.
    if (decl_.temInativo && !inativos_)
        sql += QStringLiteral(" AND (%1 IS NULL OR %1 <> '2')").arg(fixa("INATIVO"));
    // The text is looked for in the order's column, or in the description when the list is ordered
    // by code or by a computed column. LIKE needs 257 characters: 255 of text plus the two percent
    // signs added when binding.
    if (!contem_.isEmpty()) {
        const QString onde = porCodigo || ordemCalculada ? ref(decl_.descricao) : col;
        sql += decl_.contemComLike
                   ? QStringLiteral(" AND %1 LIKE CAST(:CONTEM AS VARCHAR(257))").arg(onde)
                   : QStringLiteral(" AND %1 CONTAINING CAST(:CONTEM AS VARCHAR(255))").arg(onde);
    }
    // The cast to DATE is needed because a column that also keeps the time would equal the bare
    // day at midnight alone. In mode "s" with a text value the number is compared by its
    // beginning, so 12 also finds 120.
    if (localiza_.isValid()) {
        if (localiza_.typeId() == QMetaType::QDate)
            sql += QStringLiteral(" AND CAST(%1 AS DATE) = :LOCALIZA").arg(col);
        else if (localiza_.typeId() == QMetaType::LongLong)
            sql += QStringLiteral(" AND %1 = :LOCALIZA").arg(col);
        else if (modoOrdem() == QLatin1String("s"))
            sql += QStringLiteral(" AND CAST(%1 AS VARCHAR(20)) STARTING WITH CAST(:LOCALIZA AS VARCHAR(20))").arg(col);
        else
            sql += QStringLiteral(" AND %1 STARTING WITH %2").arg(col, kTextoVinculado).replace(
                QStringLiteral(":PESQUISA"), QStringLiteral(":LOCALIZA"));
    }
    // An exact order keeps its equality when the window slides too, so moving never leaves the
    // rows with that value. A blank text is not exact and falls through to the range below.
    const bool exata = ordem_ >= 0 && decl_.ordens.at(ordem_).exata && valor_.isValid() &&
                       !valor_.toString().trimmed().isEmpty();
    // The range conditions that follow apply to the first reading alone. When sliding, the key of
    // a row takes their place, so after typing "MAR" the user can still move up to the names
    // before it.
    if (exata)
        sql += QStringLiteral(" AND %1 = %2").arg(col, kTextoVinculado);
    else if (limite == Limite::Nenhum && valor_.isValid() && decrescenteEmVigor() &&
             valor_.typeId() == QMetaType::QDate)
        // A day typed on a list that runs down takes the whole day, also on
        // a column that keeps the time.
        sql += QStringLiteral(" AND %1 < CAST(:PESQUISA AS DATE) + 1").arg(col);
    else if (limite == Limite::Nenhum && valor_.isValid())
        sql += QStringLiteral(" AND %1 %2 %3")
                   .arg(col, decrescenteEmVigor() ? QStringLiteral("<=") : QStringLiteral(">="),
                        (porCodigo && !decl_.chaveTexto) || valor_.typeId() == QMetaType::QDate ||
                                     valor_.typeId() == QMetaType::Int
                                 ? QStringLiteral(":PESQUISA")
                                 : kTextoVinculado);
    const bool composta = chaveComposta();
    // The ordering of a composite key: each column in the lookup's direction,
    // a tie-breaker declared DESC the other way.
    QList<ColunaOrdenacao> ordenacao;
    if (composta) {
        const QList<ColunaOrdenacao> desempates =
            ordem_ >= 0 ? ColunasDesempate(decl_.ordens.at(ordem_).desempate) : QList<ColunaOrdenacao>();
        // The names come in the order chaveDaLinha uses for its values, so column i of the
        // ordering meets value i of chaveLimite. They are matched with the tie-breakers before ref
        // turns them into SQL.
        for (const QString& c : colunasChaveComposta()) {
            bool desc = false;
            for (const ColunaOrdenacao& d : desempates)
                if (d.expressao == c)
                    desc = d.desc;
            ordenacao.append({ref(c), desc != decrescenteEmVigor()});
        }
    }
    // The rows wanted lie below the row's key: the window before it, or the
    // window after it in a descending lookup.
    const bool abaixo = (limite == Limite::Antes) != decrescenteEmVigor();
    // In an ascending list the window before a row uses < and the one from it uses >=. In a
    // descending list they become > and <=.
    const QString estrito = abaixo ? QStringLiteral("<") : QStringLiteral(">");
    // Antes leaves the row out; APartirDe starts with it.
    const QString op = limite == Limite::Antes ? estrito : estrito + QLatin1Char('=');
    QVariantMap valoresChave;
    if (limite != Limite::Nenhum && composta) {
        sql += CondicaoChaveJanela(ordenacao, chaveLimite, limite == Limite::Antes, valoresChave);
    } else if (limite != Limite::Nenhum) {
        // With the order on NOME and the key ANA, 7, the window from the row is NOME >= ANA AND
        // (NOME > ANA OR (NOME = ANA AND CODIGO >= 7)). The code separates rows that share a name,
        // so none is skipped or repeated.
        if (porCodigo)
            sql += QStringLiteral(" AND %1 %2 :K").arg(chave, op);
        else
            // The plain bound beside the pair lets the engine start the index
            // walk at the row instead of scanning up to it.
            sql += QStringLiteral(" AND %1 %2= :C AND (%1 %2 :C OR (%1 = :C AND %3 %4 :K))")
                       .arg(col, estrito, chave, op);
    }
    // Reading upwards turns the list's direction round, so that FIRST keeps the rows nearest to
    // the key instead of the far end of the table.
    const QString dir = decrescente != decrescenteEmVigor() ? QStringLiteral(" DESC") : QString();
    QStringList ordem;
    // The company is the same in each row listed and does not change their order, but naming it
    // first lets an index that begins with it serve the sorting. It takes the same direction as
    // the rest because an index is walked one way.
    if (decl_.porEmpresa)
        ordem << fixa("EMPRESA") + dir;
    if (composta) {
        ordem << OrdenacaoChaveJanela(ordenacao, decrescente);
    } else {
        ordem << col + dir;
        // An order on the key itself needs no tie-break: a repeated column
        // keeps the engine from walking the index.
        if (!porCodigo && col != chave)
            ordem << chave + dir;
    }
    sql += QStringLiteral(" ORDER BY ") + ordem.join(QStringLiteral(", "));
    sql_ = sql;

    if (!tr_->isActive())
        tr_->start();
    db::Query consulta(*tr_, sql);
    // The company is asked for at each reading, so a change is followed the next time the list is
    // read. Without a function of its own the lookup uses EmpresaAtual.
    if (decl_.porEmpresa)
        consulta.setInt(QStringLiteral("EMPRESA"), decl_.empresa ? decl_.empresa() : EmpresaAtual);
    if (decl_.leFiltro)
        VincularFiltro(consulta, FiltroPesquisa);
    for (auto it = proprias.valores.cbegin(); it != proprias.valores.cend(); ++it)
        consulta.setValue(it.key(), it.value());
    if (!contem_.isEmpty())
        consulta.setString(QStringLiteral("CONTEM"), decl_.contemComLike
                                                          ? QLatin1Char('%') + contem_.left(255) + QLatin1Char('%')
                                                          : contem_.left(255));
    // Repeats the tests that wrote :PESQUISA: an exact value is bound on each reading, a range
    // value on the first alone.
    if (exata || (limite == Limite::Nenhum && valor_.isValid()))
        consulta.setValue(QStringLiteral("PESQUISA"), valor_);
    if (localiza_.isValid())
        consulta.setValue(QStringLiteral("LOCALIZA"), localiza_);
    for (auto it = valoresChave.cbegin(); it != valoresChave.cend(); ++it)
        consulta.setValue(it.key(), it.value());
    // Relies on the order of values from chaveDaLinha: the code is last and the order value first.
    // In the code order there is one value and :C does not appear in the text.
    if (limite != Limite::Nenhum && !composta) {
        consulta.setValue(QStringLiteral("K"), chaveLimite.last());
        if (!porCodigo)
            consulta.setValue(QStringLiteral("C"), chaveLimite.first());
    }
    consulta.open();
    carregarLinhas(consulta, decrescente);
}

// A row outside the window gives 0, as does a key that is not a number; lookups with a text key
// use chaveTexto instead.
int JanelaConsulta::codigo(int linha) const
{
    if (linha < 0 || linha >= rowCount())
        return 0;
    return linhas_[linha][columnIndex(decl_.chave)].toInt();
}

// Gives 0 when the row is outside the window or no group key is declared. A declared group key
// must be among campos_, since its index is used unchecked.
int JanelaConsulta::grupo(int linha) const
{
    if (linha < 0 || linha >= rowCount() || decl_.chaveGrupo.isEmpty())
        return 0;
    return linhas_[linha][columnIndex(decl_.chaveGrupo)].toInt();
}

QString JanelaConsulta::chaveTexto(int linha) const
{
    if (linha < 0 || linha >= rowCount())
        return {};
    return linhas_[linha][columnIndex(decl_.chave)].toString();
}

// Case does not matter, as the stored names are in upper case. An unknown name gives -1, which
// value accepts but the methods that index linhas_ directly do not.
int JanelaConsulta::columnIndex(const QString& field) const
{
    return campos_.indexOf(field.toUpper());
}

// The types are known after the first reading; before it, and for a column out of range, the
// answer is Unknown.
db::FieldType JanelaConsulta::columnType(int column) const
{
    return column >= 0 && column < static_cast<int>(tipos_.size()) ? tipos_[column] : db::FieldType::Unknown;
}

// A row or column out of range gives an invalid variant, so callers may pass the row -1 of an
// empty list.
QVariant JanelaConsulta::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= static_cast<int>(campos_.size()))
        return {};
    return linhas_[row][column];
}

// Row -1 means no current row. Setting the row already in force signals nothing, which stops the
// circle in which grid and window keep telling each other of the same move.
void JanelaConsulta::setCurrentRow(int row)
{
    if (row < -1 || row >= rowCount() || row == linha_)
        return;
    linha_ = row;
    changed(Change::CurrentRow, row);
}

// ---------------------------------------------------------------- TfrmConsultaBase

TfrmConsultaBase::TfrmConsultaBase(const QString& nomeFormulario, DeclaracaoConsulta declaracao, QWidget* parent)
    : TfrmConsultaBase(nomeFormulario, std::move(declaracao), dm->Interbase, parent)
{
}

// The window is created before montar, which reads its declaration. dm may be absent here, in
// which case the company parameters are not opened.
TfrmConsultaBase::TfrmConsultaBase(const QString& nomeFormulario, DeclaracaoConsulta declaracao,
                                   const db::Database& banco, QWidget* parent)
    : ui::Screen(nomeFormulario, parent)
{
    janela_ = std::make_unique<JanelaConsulta>(banco, std::move(declaracao));
    setWindowTitle(janela_->declaracao().titulo);
    TituloTelaAtiva = windowTitle();
    if (dm)
        dm->AbrirParametrosEmpresa();
    montar();
}

TfrmConsultaBase::~TfrmConsultaBase()
{
    // The model points at janela_, so it is deleted in the body, before the members are destroyed.
    delete modelo_;
}

// Builds the widgets from the declaration and connects them. It runs once, from the constructor,
// and lists nothing; the first reading waits for screenShown.
void TfrmConsultaBase::montar()
{
    const DeclaracaoConsulta& d = janela_->declaracao();
    auto* layout = new QVBoxLayout(this);

    auto* opcoes = new QHBoxLayout;
    // Box i stands for order i, and the order methods below depend on caixasOrdem having the same
    // positions as ordens.
    for (int i = 0; i < d.ordens.size(); ++i) {
        auto* caixa = new QCheckBox(d.ordens[i].caixa, this);
        caixa->setChecked(janela_->ordem() == i);
        // The signal clicked is not sent by setChecked, so code can tick and untick boxes without
        // starting another listing.
        connect(caixa, &QCheckBox::clicked, this, [this, i] { ordemClicada(i); });
        caixasOrdem << caixa;
        opcoes->addWidget(caixa);
        if (d.ordens[i].tecla)
            keys().addAction({d.ordens[i].tecla, Qt::NoModifier, [this, i] { teclaOrdem(i); }});
    }
    if (d.temInativo) {
        ckInativos = new QCheckBox(d.caixaInativos, this);
        connect(ckInativos, &QCheckBox::clicked, this, [this] { inativosMudaram(); });
        opcoes->addWidget(ckInativos);
        if (d.teclaInativos)
            keys().addAction({d.teclaInativos, Qt::NoModifier, [this] {
                                  // Since setChecked sends no click, the key has to call the
                                  // handler itself.
                                  ckInativos->setChecked(!ckInativos->isChecked());
                                  inativosMudaram();
                              }});
    }
    if (d.teclaOrdemCodigo)
        keys().addAction({d.teclaOrdemCodigo, Qt::NoModifier, [this] { selecionarOrdem(-1); }});
    opcoes->addStretch();
    layout->addLayout(opcoes);

    grade = new QTableView(this);
    modelo_ = new ui::DataTableModel(janela_.get());
    QList<ui::ColumnSpec> colunas;
    for (const ColunaConsulta& c : d.colunas) {
        ui::ColumnSpec s;
        s.field = c.campo;
        s.caption = c.titulo;
        s.width = c.largura;
        s.alignment = c.alinhamento;
        s.displayFormat = c.formato;
        s.readOnly = true;
        // The dates the lookups list are mostly kept in timestamps.
        s.dateAloneAtMidnight = true;
        colunas << s;
    }
    modelo_->setColumns(colunas);
    if (d.temInativo)
        modelo_->setRowForeground(modelo_->colorWhen(QStringLiteral("INATIVO"), QStringLiteral("2")));
    grade->setModel(modelo_);
    modelo_->setupView(grade);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Key presses arrive at the grid and wheel turns at its viewport, so eventFilter has to watch
    // both.
    grade->installEventFilter(this);
    grade->viewport()->installEventFilter(this);
    // The scroll bar and the wheel slide the window across its edges as the
    // arrow keys do.
    connect(grade->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int acao) {
        // The signal comes before the bar takes its new value, so value() is still the old
        // position. The window slides when the bar already stood at its end, not on the step that
        // brings it there.
        const QScrollBar* barra = grade->verticalScrollBar();
        const bool desce = acao == QAbstractSlider::SliderSingleStepAdd || acao == QAbstractSlider::SliderPageStepAdd;
        const bool sobe = acao == QAbstractSlider::SliderSingleStepSub || acao == QAbstractSlider::SliderPageStepSub;
        if (desce && barra->value() >= barra->maximum())
            deslizar(true);
        else if (sobe && barra->value() <= barra->minimum())
            deslizar(false);
    });
    connect(grade, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // The row is set first because escolher takes its answer from the window's current row,
        // not from the grid.
        janela_->setCurrentRow(i.row());
        escolher();
    });
    // Connected after setModel, which gives the grid its selection model.
    connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (!janela_->ocupado() && atual.isValid())
                    janela_->setCurrentRow(atual.row());
            });
    connect(modelo_, &ui::DataTableModel::currentRowChanged, this, [this](int) { mostrarLinhaAtual(); });
    if (d.ordenaPeloTitulo)
        connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
            const DeclaracaoConsulta& dc = janela_->declaracao();
            if (secao < 0 || secao >= dc.colunas.size())
                return;
            const QString campo = dc.colunas[secao].campo;
            // A box of its own on the key column is ticked like the others.
            for (int i = 0; i < dc.ordens.size(); ++i)
                if (dc.ordens[i].coluna.compare(campo, Qt::CaseInsensitive) == 0) {
                    selecionarOrdem(i);
                    return;
                }
            // A click on the key column goes to the code order when no order is declared on it. A
            // title without an order does nothing.
            if (campo.compare(dc.chave, Qt::CaseInsensitive) == 0)
                selecionarOrdem(-1);
        });
    layout->addWidget(grade, 1);
    if (!d.campoDetalhe.isEmpty()) {
        layout->addWidget(new QLabel(d.rotuloDetalhe, this));
        meDetalhe = new QPlainTextEdit(this);
        meDetalhe->setReadOnly(true);
        // Without focus the detail box cannot take the keyboard from the grid, where typing starts
        // a search.
        meDetalhe->setFocusPolicy(Qt::NoFocus);
        meDetalhe->setMaximumHeight(110);
        layout->addWidget(meDetalhe);
    }

    auto* botoes = new QHBoxLayout;
    btnNovo = new QPushButton(QStringLiteral("Novo"), this);
    btnVoltar = new QPushButton(QStringLiteral("Voltar"), this);
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    for (QPushButton* b : {btnNovo, btnVoltar, btnSair}) {
        // In a dialog Enter would press an auto-default button, while here Enter in the grid
        // chooses the row.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    // The stretch sits after Novo and pushes the other buttons to the right, including those
    // adicionarBotao inserts.
    botoes->insertStretch(1);
    layout->addLayout(botoes);
    botoes_ = botoes;
    connect(btnNovo, &QPushButton::clicked, this, [this] { novo(); });
    connect(btnVoltar, &QPushButton::clicked, this, [this] { escolher(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { reject(); });
    declareButtonRole(btnSair, ButtonRole::ClosesWindow);
    // Return and the keypad's Enter are different keys, the second arriving with its own modifier,
    // so each is registered.
    keys().addAction({Qt::Key_Return, Qt::NoModifier, [this] { escolher(); }, false, grade});
    keys().addAction({Qt::Key_Enter, Qt::KeypadModifier, [this] { escolher(); }, false, grade});
    resize(760, 460);
}

// Brings the detail text and the grid in line with the window's current row. On an empty list
// value gives an invalid variant, which blanks the detail before the early return.
void TfrmConsultaBase::mostrarLinhaAtual()
{
    const int linha = janela_->currentRow();
    if (meDetalhe)
        meDetalhe->setPlainText(janela_->value(linha, janela_->columnIndex(janela_->declaracao().campoDetalhe))
                                    .toString()
                                    .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    if (linha < 0)
        return;
    const QModelIndex alvo = modelo_->index(linha, 0);
    if (grade->currentIndex().row() != linha)
        grade->setCurrentIndex(alvo);
    grade->scrollTo(alvo);
}

// Inserts the button just before Voltar, so several added in turn stay in the order of the calls,
// and the Tab key goes from the new one to Voltar. The screen owns the button.
QPushButton* TfrmConsultaBase::adicionarBotao(const QString& texto, const QString& nome)
{
    auto* botao = new QPushButton(texto, this);
    botao->setObjectName(nome);
    botao->setAutoDefault(false);
    botoes_->insertWidget(botoes_->indexOf(btnVoltar), botao);
    QWidget::setTabOrder(botao, btnVoltar);
    return botao;
}

// Prepares the answers before the first listing, so that leaving without a choice gives
// nadaEscolhido. When that is 0, CodigoSelecionado keeps what the caller had put there.
void TfrmConsultaBase::screenShown()
{
    const DeclaracaoConsulta& d = janela_->declaracao();
    btnNovo->setVisible((PermiteNovoCadastro || d.novoSempreVisivel) && d.temNovo);
    NovoCadastroSolicitado = false;
    if (d.nadaEscolhido != 0)
        CodigoSelecionado = d.nadaEscolhido;
    // The order of the first list may differ from the ticked box; primeiraLista_ stops listar from
    // taking the order from the boxes until a box is clicked or a search is typed.
    if (d.ordemPrimeiraLista >= 0) {
        janela_->definirOrdem(d.ordemPrimeiraLista);
        primeiraLista_ = true;
    }
    listar();
    grade->setFocus();
}

// Lists from the global TextoPesquisa and stores back the form listar returns. The local guard
// turns painting on again even if the reading throws.
void TfrmConsultaBase::listar()
{
    grade->setUpdatesEnabled(false);
    struct Volta {
        QTableView* g;
        ~Volta() { g->setUpdatesEnabled(true); }
    } volta{grade};
    // Where ticking a box does not list at once, the boxes are read here, just before the text is
    // interpreted.
    if (!janela_->declaracao().caixaOrdemImediata && !primeiraLista_)
        ordemDasCaixas();
    TextoPesquisa = janela_->listar(TextoPesquisa);
    // With a text key this global also carries the chosen key back, so the search text is removed;
    // otherwise leaving without a choice would return it as an answer.
    if (janela_->declaracao().chaveTexto)
        TextoPesquisa.clear();
    mostrarLinhaAtual();
}

// Changes the filter and reads again in one of three ways: from the start with no text, by
// repeating a contains search, or from the text still in force.
void TfrmConsultaBase::inativosMudaram()
{
    janela_->definirListarInativos(ckInativos->isChecked());
    if (janela_->declaracao().inativosDoInicio) {
        TextoPesquisa.clear();
    } else if (janela_->contemEmVigor()) {
        // TextoPesquisa holds the contains text as "%text%", no value to
        // list from: the window repeats its own search.
        grade->setUpdatesEnabled(false);
        janela_->repetir();
        grade->setUpdatesEnabled(true);
        mostrarLinhaAtual();
        return;
    }
    listar();
}

void TfrmConsultaBase::teclaOrdem(int indice)
{
    // A box the screen hid takes no key either.
    if (caixasOrdem[indice]->isHidden())
        return;
    const OrdemConsulta& o = janela_->declaracao().ordens.at(indice);
    // This key can also take the inactive rows off the list. The window is told directly because
    // unticking by code sends no click.
    if (o.teclaLimpaInativos && ckInativos) {
        ckInativos->setChecked(false);
        janela_->definirListarInativos(false);
    }
    // Either the key toggles its box, or it ticks it and pressing again leaves it ticked. The
    // click handler then does the rest, as with the mouse.
    caixasOrdem[indice]->setChecked(o.teclaAlterna ? !caixasOrdem[indice]->isChecked() : true);
    ordemClicada(indice);
}

// The first ticked box gives the order; with none ticked ordemSemCaixa does, which may be -1 for
// the code order.
void TfrmConsultaBase::ordemDasCaixas()
{
    int ordem = -1;
    for (int i = 0; i < caixasOrdem.size() && ordem < 0; ++i)
        if (caixasOrdem[i]->isChecked())
            ordem = i;
    janela_->definirOrdem(ordem >= 0 ? ordem : janela_->declaracao().ordemSemCaixa);
}

// Keeps the boxes exclusive and applies the new order. Depending on the declaration the order
// waits for the next listing, takes effect without listing, or lists at once.
void TfrmConsultaBase::ordemClicada(int indice)
{
    primeiraLista_ = false;
    const bool marcada = caixasOrdem[indice]->isChecked();
    for (int i = 0; i < caixasOrdem.size(); ++i)
        if (i != indice)
            caixasOrdem[i]->setChecked(false);
    if (!janela_->declaracao().caixaOrdemImediata) {
        grade->setFocus();
        return;
    }
    const int semCaixa = janela_->declaracao().ordemSemCaixa;
    if (!janela_->declaracao().ordens.at(indice).listaAoMarcar) {
        janela_->definirOrdem(marcada ? indice : semCaixa);
        grade->setFocus();
        return;
    }
    janela_->definirOrdem(marcada ? indice : semCaixa);
    // A text typed for one order may mean nothing in another, a name read as a date for instance,
    // so the new order lists from its start.
    TextoPesquisa.clear();
    listar();
    grade->setFocus();
}

// With boxes present, order -1 is reached by unticking the first one and running its click
// handler, which also clears the others; the order that results is ordemSemCaixa. Without boxes
// the code order is set and listed directly.
void TfrmConsultaBase::selecionarOrdem(int ordem)
{
    if (ordem < 0) {
        if (caixasOrdem.isEmpty()) {
            janela_->definirOrdem(-1);
            TextoPesquisa.clear();
            listar();
            return;
        }
        caixasOrdem[0]->setChecked(false);
        ordemClicada(0);
        return;
    }
    caixasOrdem[ordem]->setChecked(true);
    ordemClicada(ordem);
}

// Runs a typed search: settles the order, opens the prompt with the key as its first character,
// then lists or locates the answer. The order must be final before the prompt opens, because its
// mode and label depend on it.
void TfrmConsultaBase::pesquisaDigitada(QChar tecla)
{
    const QString textoAnterior = TextoPesquisa;
    const int codigoAnterior = janela_->currentRow() >= 0 ? janela_->codigoAtual() : 0;
    // A search in the first list's order looks in the ticked box's order.
    if (!janela_->declaracao().caixaOrdemImediata || primeiraLista_)
        ordemDasCaixas();
    primeiraLista_ = false;
    const int ordem = janela_->ordem();
    // An order that ignores letters returns before the prompt, so the text and the rows stay as
    // they were.
    if (ordem >= 0 && janela_->ordens().at(ordem).ignoraLetras && !tecla.isDigit())
        return;
    if (janela_->declaracao().ordemAoDigitar) {
        const int nova = janela_->declaracao().ordemAoDigitar(ordem, tecla);
        if (nova != ordem) {
            selecionarOrdem(nova);
            if (!janela_->declaracao().caixaOrdemImediata)
                ordemDasCaixas();
        }
    }
    else if (janela_->declaracao().digitacaoTrocaOrdem && ordem <= 0 && !caixasOrdem.isEmpty()) {
        // Only the name order and the code order follow what is typed; any
        // other order in force stays.
        const bool nome = !tecla.isDigit();
        if (caixasOrdem[0]->isChecked() != nome) {
            caixasOrdem[0]->setChecked(nome);
            ordemClicada(0);
            if (!janela_->declaracao().caixaOrdemImediata)
                ordemDasCaixas();
        }
    }
    // The prompt's field is upper case: the key that opened it is too, or a
    // lower-case first letter would list from past the last name.
    TextoPesquisa = QString(tecla).toUpper();
    ModoPesquisa = janela_->modoOrdem();
    const QString coluna = janela_->colunaOrdem();
    const int emVigor = janela_->ordem();
    // An order without a label of its own uses the title of the column it sorts by.
    RotuloPesquisa = emVigor >= 0 ? janela_->ordens().at(emVigor).rotulo : janela_->declaracao().rotuloCodigo;
    if (RotuloPesquisa.isEmpty())
        for (const ColunaConsulta& c : janela_->declaracao().colunas)
            if (c.campo.compare(coluna, Qt::CaseInsensitive) == 0)
                RotuloPesquisa = c.titulo;
    MostrarConsulta();
    TextoPesquisa = textoDigitado(TextoPesquisa);
    // A refused text is dropped and the rows already shown stay. An empty one passes and lists
    // from the start, unless the lookup locates instead of listing.
    if (!TextoPesquisa.isEmpty() && !aceitaDigitado(TextoPesquisa)) {
        TextoPesquisa.clear();
        grade->setFocus();
        return;
    }
    const QString digitado = TextoPesquisa;
    if (janela_->declaracao().localizaDigitado) {
        // The prompt left without a value: nothing is looked for.
        if (digitado.trimmed().isEmpty()) {
            grade->setFocus();
            return;
        }
        grade->setUpdatesEnabled(false);
        const bool achou = janela_->localizar(digitado);
        grade->setUpdatesEnabled(true);
        mostrarLinhaAtual();
        const QString aviso =
            emVigor >= 0 ? janela_->ordens().at(emVigor).naoEncontrado : janela_->declaracao().naoEncontradoCodigo;
        if (!achou && !aviso.isEmpty())
            MensagemAtencao(aviso);
        grade->setFocus();
        return;
    }
    listar();
    // The list starts at the first row not before the typed value, so its first row tells whether
    // there was a match: for "MARTA", a first row "MATEUS" means none. The typed text was kept in
    // digitado because listar may rewrite TextoPesquisa.
    if (emVigor < 0 || janela_->ordens().at(emVigor).naoEncontrado.isEmpty() || digitado.isEmpty() ||
        digitado.startsWith(QLatin1Char('*')) || comecaCom(janela_->currentRow(), coluna, digitado))
        return;
    MensagemAtencao(janela_->ordens().at(emVigor).naoEncontrado);
    // The list the user had before the search.
    TextoPesquisa = textoAnterior;
    listar();
    // Returns to the row that was current before the search, by its code. If that row is not in
    // the window read, the cursor stays on the first one.
    for (int linha = 0; linha < janela_->rowCount(); ++linha)
        if (janela_->codigo(linha) == codigoAnterior) {
            janela_->setCurrentRow(linha);
            mostrarLinhaAtual();
            break;
        }
    grade->setFocus();
}

// Dates are compared as they are typed, day first, and other values without outer blanks or case.
// Row -1 gives false, so an empty list counts as no match.
bool TfrmConsultaBase::comecaCom(int linha, const QString& coluna, const QString& texto) const
{
    if (linha < 0)
        return false;
    const QVariant v = janela_->value(linha, janela_->columnIndex(coluna));
    const QString valor = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                              ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                              : v.toString().trimmed();
    return valor.startsWith(texto.trimmed(), Qt::CaseInsensitive);
}

// Leaves the answer in the globals and closes the dialog as accepted. A text key goes to
// TextoPesquisa, a numeric one to CodigoSelecionado, and the group is written when there is a
// current row. aoEscolher runs while the window still has its rows.
void TfrmConsultaBase::escolher()
{
    const DeclaracaoConsulta& d = janela_->declaracao();
    if (d.chaveTexto)
        TextoPesquisa = janela_->chaveTextoAtual();
    else
        // An empty list answers the code of no row.
        CodigoSelecionado = janela_->currentRow() >= 0 ? janela_->codigoAtual() : d.nadaEscolhido;
    if (!d.chaveGrupo.isEmpty() && janela_->currentRow() >= 0)
        GrupoSelecionado = janela_->grupo(janela_->currentRow());
    aoEscolher();
    accept();
}

// Closes as a refusal with the flag set, which lets the caller tell a request for a new record
// from a plain exit.
void TfrmConsultaBase::novo()
{
    NovoCadastroSolicitado = true;
    reject();
}

// Slides for the wheel and the scroll bar. The cursor goes to the last row first because descer
// starts from the current row, while subir starts from the first row shown and needs no such step.
void TfrmConsultaBase::deslizar(bool descer)
{
    if (janela_->ocupado() || janela_->rowCount() == 0)
        return;
    // The bar moves past the window's edge row, wherever the cursor is.
    if (descer)
        janela_->setCurrentRow(janela_->rowCount() - 1);
    if (descer ? janela_->descer() : janela_->subir())
        mostrarLinhaAtual();
}

// The asterisk opens a search where the declaration allows it; the other starting keys work in any
// lookup.
bool TfrmConsultaBase::teclaPesquisa(const QString& texto) const
{
    return teclaDePesquisa(texto) && (janela_->declaracao().asteriscoPesquisa || texto != QLatin1String("*"));
}

// Catches the wheel and keys that would leave the window at its edges, and typed characters that
// start a search. Returning true keeps the grid from handling them as well, such as by its own
// search on typed letters.
bool TfrmConsultaBase::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == grade->viewport() && evento->type() == QEvent::Wheel) {
        const auto* roda = static_cast<QWheelEvent*>(evento);
        const QScrollBar* barra = grade->verticalScrollBar();
        const int passo = roda->angleDelta().y();
        // A wheel turned down has a negative delta. Before the bar reaches its end the event goes
        // on and the grid scrolls as usual.
        if (passo < 0 && barra->value() >= barra->maximum()) {
            deslizar(true);
            return true;
        }
        if (passo > 0 && barra->value() <= barra->minimum()) {
            deslizar(false);
            return true;
        }
    }
    if (objeto == grade && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const int linha = janela_->currentRow();
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true; // nothing is deleted from a lookup
        if (!janela_->ocupado() && k->modifiers() == Qt::NoModifier) {
            // On an empty list the row is -1 and equals the count minus one; descer then returns
            // false at once and the key is simply consumed.
            if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_PageDown) && linha == janela_->rowCount() - 1) {
                janela_->descer();
                mostrarLinhaAtual();
                return true;
            }
            if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_PageUp) && linha == 0) {
                janela_->subir();
                mostrarLinhaAtual();
                return true;
            }
        }
        // With Ctrl a letter's text is a control character, so such shortcuts do not open the
        // prompt.
        if (teclaPesquisa(k->text())) {
            pesquisaDigitada(k->text()[0]);
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}

// Catches typing that did not start in the grid, for instance with the focus on a button, so a
// search can be opened from there too.
void TfrmConsultaBase::keyPressEvent(QKeyEvent* evento)
{
    if (teclaPesquisa(evento->text())) {
        pesquisaDigitada(evento->text()[0]);
        return;
    }
    ui::Screen::keyPressEvent(evento);
}
