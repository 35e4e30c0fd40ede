/*
 * Keeps bordereau rows, the titles linked to them and the account entries that follow from a
 * discount bordereau in step, all inside the caller's transaction. A header is stored first with a
 * zero total and credit; linking and unlinking then write the bordereau's data onto the title rows
 * and recompute TOTAL. ConcluirBordero rebuilds the whole set of links through
 * VincularTituloBordero and posts only the difference from VALOR_CREDITADO, and ExcluirBordero
 * undoes both the links and the credit. The writing operations run their body through
 * repeticao::repetirNaTransacao, so a body may run again and must reset its results at the start.
 */
#include "receivables/bordero.h"

#include "receivables/baixa_receber.h"

#include "treasury/estorno_pagamento_receber.h"
#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/repeticao.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "treasury/cheques_comum.h"
#include "treasury/movimentos_conta.h"

namespace {

// Matches one title by its full key. The leading space lets it follow a bare WHERE, and the
// columns carry no table prefix, so the same text serves RECEBER and both cheque tables. Callers
// bind its parameters, EMPRESA included, through VincularChaveTitulo.
const char* const CondicaoChaveBordero = " EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND "
                                         "NUMERO = :NUMERO AND SERIE = :SERIE AND SEQ = :SEQ";

QString RegistroBordero(int numero) { return QStringLiteral("Borderô %1").arg(numero); }

// Reads the current row without checking that there is one, so callers test isEmpty or eof first.
// NOME_CLIENTE is an alias that only SelecaoTituloBordero provides.
TituloBordero TituloDaLinhaBordero(const db::Query& q)
{
    TituloBordero t;
    t.chave.documento = q.field("DOCUMENTO").asString();
    t.chave.cliente = q.field("CLIENTE").asInt();
    t.chave.numero = q.field("NUMERO").asInt();
    t.chave.serie = q.field("SERIE").asInt();
    t.chave.seq = q.field("SEQ").asInt();
    t.nomeCliente = q.field("NOME_CLIENTE").asString();
    t.emissao = q.field("EMISSAO").asDate();
    t.vencimento = q.field("VENCIMENTO").asDate();
    t.valor = q.field("VALOR").asDouble();
    return t;
}

// Ends in a space because callers append their own JOIN or WHERE. The LEFT JOIN keeps a title in
// the result even when its client row is missing.
const char* const SelecaoTituloBordero =
    "SELECT R.DOCUMENTO, R.CLIENTE, R.NUMERO, R.SERIE, R.SEQ, R.EMISSAO, R.VENCIMENTO, R.VALOR, "
    "CL.NOME NOME_CLIENTE FROM RECEBER R LEFT JOIN CLIENTE CL ON CL.EMPRESA = R.EMPRESA AND CL.CADASTRO = R.CLIENTE ";

// The sign of the difference picks the kind of entry and the amount is posted as a positive
// figure: 300 becomes a "receita" of 300, -200 an "estorno receita" of 200. The entry takes its
// account and date from the header, which is why those two must stay fixed while a credit stands.
void LancarDiferencaBordero(db::Transaction& tr, const CabecalhoBordero& b, double diferenca, bool exclusao)
{
    if (diferenca == 0)
        return;
    const QString historico = exclusao ? QStringLiteral("Estorno Borderô %1").arg(b.numero)
                                       : QStringLiteral("Borderô %1").arg(b.numero);
    LancarContaCorrente(tr, b.conta, historico, QString(),
                        diferenca > 0 ? QStringLiteral("receita") : QStringLiteral("estorno receita"), QString(),
                        b.emissao.toString(QStringLiteral("dd/MM/yyyy")), std::abs(diferenca), 0);
}

} // namespace

int ProximoNumeroBordero(db::Transaction& tr) { return ProximoNumeroEmpresa(tr, QStringLiteral("BORDERO")); }

namespace {

// Expects a full BORDERO row; both the plain read and the locked read in GravarCabecalhoBordero
// select every column for it.
CabecalhoBordero cabecalhoBorderoDaLinha(db::Query& q)
{
    CabecalhoBordero c;
    c.numero = q.field("NUMERO").asInt();
    c.emissao = q.field("EMISSAO").asDate();
    c.situacaoTitulo = q.field("SITUACAO_TITULO").asInt();
    c.conta = q.field("CONTA").asInt();
    c.banco = q.field("BANCO").asInt();
    c.tipo = q.field("TIPO_BORDERO").asString();
    c.total = q.field("TOTAL").asDouble();
    c.valorCreditado = q.field("VALOR_CREDITADO").asDouble();
    return c;
}

} // namespace

std::optional<CabecalhoBordero> LerBordero(db::Transaction& tr, int numero)
{
    return LerLinhaEmpresa(tr, QStringLiteral("SELECT * FROM BORDERO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"),
                           numero, cabecalhoBorderoDaLinha);
}

double RecalcularTotalBordero(db::Transaction& tr, int numero)
{
    // A number of zero or less means no bordereau: nothing is locked or written.
    if (numero <= 0)
        return 0;
    // The update locks the row first; the sum is then read by this
    // transaction, which already waits for any station linking to it.
    db::Query trava(tr, QStringLiteral("UPDATE BORDERO SET TOTAL = TOTAL WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    trava.setInt("EMPRESA", EmpresaAtual);
    trava.setInt("NUMERO", numero);
    trava.execute();
    db::Query soma(tr, QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM RECEBER WHERE EMPRESA = :EMPRESA AND "
                                      "NUMERO_BORDERO = :NUMERO"));
    soma.setInt("EMPRESA", EmpresaAtual);
    soma.setInt("NUMERO", numero);
    soma.open();
    // Rounded to cents before it is stored and returned, so the difference later taken against
    // VALOR_CREDITADO starts from a clean two-decimal figure. With no linked titles the sum is 0,
    // not null.
    const double total = os::roundHalfAway(soma.field(0).asDouble(), 2);
    db::Query grava(tr, QStringLiteral("UPDATE BORDERO SET TOTAL = :TOTAL WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    grava.setDouble("TOTAL", total);
    grava.setInt("EMPRESA", EmpresaAtual);
    grava.setInt("NUMERO", numero);
    grava.execute();
    return total;
}

std::optional<TituloBordero> TituloDescontavel(db::Transaction& tr, const ChaveTitulo& chave)
{
    // The instruction is joined with an inner JOIN, so a title without a collection instruction is
    // left out just like one whose instruction forbids discounting. This read takes no lock;
    // VincularTituloBordero looks at the title again before writing.
    db::Query q(tr, QString::fromLatin1(SelecaoTituloBordero)
                        + QStringLiteral("JOIN INSTRUCAO_COBRANCA I ON I.EMPRESA = R.EMPRESA AND I.CADASTRO = "
                                         "R.INSTRUCAO_COBRANCA WHERE R.EMPRESA = :EMPRESA AND R.DOCUMENTO = :DOCUMENTO "
                                         "AND R.CLIENTE = :CLIENTE AND R.NUMERO = :NUMERO AND R.SERIE = :SERIE AND "
                                         "R.SEQ = :SEQ AND R.SALDO > 0 AND I.PERMITE_DESCONTAR_TITULO_BANCO = '2'"));
    VincularChaveTitulo(q, chave);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return TituloDaLinhaBordero(q);
}

QList<TituloBordero> TitulosBordero(db::Transaction& tr, int numero)
{
    QList<TituloBordero> lista;
    if (numero <= 0)
        return lista;
    db::Query q(tr, QString::fromLatin1(SelecaoTituloBordero)
                        + QStringLiteral("WHERE R.EMPRESA = :EMPRESA AND R.NUMERO_BORDERO = :N ORDER BY R.EMPRESA, "
                                         "R.DOCUMENTO, R.SERIE, R.NUMERO, R.SEQ"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("N", numero);
    q.open();
    for (; !q.eof(); q.next())
        lista << TituloDaLinhaBordero(q);
    return lista;
}

VinculoBordero VincularTituloBordero(db::Transaction& tr, const CabecalhoBordero& bordero, const ChaveTitulo& chave)
{
    VinculoBordero v;
    repeticao::repetirNaTransacao(tr, QStringLiteral("VINCULO_BORDERO"), RegistroBordero(bordero.numero), [&] {
        // Drops the acceptance, message and total of an earlier attempt, which would otherwise
        // survive into this one.
        v = {};
        // The title is read again under lock: another station may have paid
        // it or put it in its own bordereau since the screen read it.
        auto titulo = repeticao::abrirComTrava(
            tr,
            QStringLiteral("SELECT NUMERO_BORDERO FROM RECEBER WHERE") + QLatin1String(CondicaoChaveBordero),
            [&](db::Query& q) { VincularChaveTitulo(q, chave); }, RegistroBordero(bordero.numero));
        // An empty message with aceito false marks a title that no longer exists; ConcluirBordero
        // leaves such a title out of recusas. The total is still refreshed so the caller can show
        // it.
        if (titulo->isEmpty()) {
            v.total = RecalcularTotalBordero(tr, bordero.numero);
            return;
        }
        const int anterior = titulo->field("NUMERO_BORDERO").asInt();
        db::Query cheques(tr, QStringLiteral(
                                  "SELECT (SELECT COALESCE(SUM(VALOR), 0) FROM IT_CHEQUE_RECEBIDO WHERE") +
                                  QLatin1String(CondicaoChaveBordero) +
                                  QStringLiteral("), (SELECT COALESCE(SUM(VALOR), 0) FROM IT_RECEBER_CHEQUE_RECEBIDO "
                                                 "WHERE") +
                                  QLatin1String(CondicaoChaveBordero) + QStringLiteral(") FROM RDB$DATABASE"));
        VincularChaveTitulo(cheques, chave);
        cheques.open();
        // Both tables record the same cheques from either side: the larger sum.
        const double valorCheques = std::max(cheques.field(0).asDouble(), cheques.field(1).asDouble());
        // Any cheque amount refuses the title, even a partial one: sums of 500 and 300 in the two
        // tables give 500, and the title is refused whatever its own value is.
        if (valorCheques > 0) {
            v.mensagem = QStringLiteral("O Título  %1  Parc.  %2 será pago com Cheques Recebidos no valor total de %3\r"
                                        "Impossível Emitir um Bordero para este Título. Verifique")
                             .arg(chave.numero)
                             .arg(chave.seq)
                             .arg(os::formatNumber(valorCheques, 2));
            v.total = RecalcularTotalBordero(tr, bordero.numero);
            return;
        }
        // A title already in this same bordereau passes, so linking it twice only rewrites the
        // same values. If it sits in bordereau 12 and is being put in 15, it is refused when 12 is
        // a discount bordereau; when 12 is of another kind or its row is gone, the title moves to
        // 15.
        if (anterior > 0 && anterior != bordero.numero && bordero.numero > 0) {
            const auto outro = LerBordero(tr, anterior);
            if (outro && outro->tipo == BorderoDescontoDuplicata) {
                v.mensagem = QStringLiteral("O Título %1 Parc. %2 já se encontra lançado no Bordero Nº %3.\r"
                                            "Que é um Bordero de Desconto de Duplicata. Verifique...")
                                 .arg(chave.numero)
                                 .arg(chave.seq)
                                 .arg(anterior);
                v.total = RecalcularTotalBordero(tr, bordero.numero);
                return;
            }
        }
        // The title copies account, bank and situation from the header given here.
        // GravarCabecalhoBordero does not touch RECEBER, so titles linked earlier take on a
        // changed bank or situation only when they are linked again, as ConcluirBordero does.
        db::Query liga(tr, QStringLiteral("UPDATE RECEBER SET CONTA = :CONTA, BANCO = :BANCO, SITUACAO_TITULO = "
                                          ":SITUACAO, NUMERO_BORDERO = :BORDERO WHERE") +
                               QLatin1String(CondicaoChaveBordero));
        VincularChaveTitulo(liga, chave);
        liga.setInt("CONTA", bordero.conta);
        liga.setInt("BANCO", bordero.banco);
        liga.setInt("SITUACAO", bordero.situacaoTitulo);
        liga.setInt("BORDERO", bordero.numero);
        liga.execute();
        v.aceito = true;
        // A collection-only bordereau the title was taken from counts it no more.
        if (anterior > 0 && anterior != bordero.numero)
            RecalcularTotalBordero(tr, anterior);
        v.total = RecalcularTotalBordero(tr, bordero.numero);
    });
    return v;
}

double DesvincularTituloBordero(db::Transaction& tr, int numero, const ChaveTitulo& chave)
{
    double total = 0;
    repeticao::repetirNaTransacao(tr, QStringLiteral("DESVINCULO_BORDERO"), RegistroBordero(numero), [&] {
        // The bordereau number in the condition protects a title that has meanwhile moved to
        // another bordereau: no row matches and its new link stays. VALOR_CREDITADO is not changed
        // here, so the account follows only at the next ConcluirBordero.
        db::Query q(tr, QStringLiteral("UPDATE RECEBER SET CONTA = NULL, BANCO = NULL, SITUACAO_TITULO = NULL, "
                                       "NUMERO_BORDERO = NULL WHERE NUMERO_BORDERO = :BORDERO AND") +
                            QLatin1String(CondicaoChaveBordero));
        VincularChaveTitulo(q, chave);
        q.setInt("BORDERO", numero);
        q.execute();
        total = RecalcularTotalBordero(tr, numero);
    });
    return total;
}

// A header field that users can edit has to be compared here as well, or another station's change
// to it would be overwritten unnoticed.
bool CabecalhoBorderoComoLido(const CabecalhoBordero& g, const CabecalhoBordero& l)
{
    return g.numero == l.numero && g.emissao == l.emissao && g.situacaoTitulo == l.situacaoTitulo
           && g.conta == l.conta && g.banco == l.banco && g.tipo == l.tipo;
}

GravacaoBordero GravarCabecalhoBordero(db::Transaction& tr, const CabecalhoBordero& c, bool novo,
                                       bool numeroAutomatico, const CabecalhoBordero* lido)
{
    GravacaoBordero g;
    if (novo) {
        int numero = c.numero;
        bool primeira = true;
        // A number typed by hand that another station took, or the next
        // number taken meanwhile: the insert goes again under the next free one.
        repeticao::repetirNaTransacao(tr, QStringLiteral("CABECALHO_BORDERO"), RegistroBordero(c.numero), [&] {
            // The first attempt keeps a number typed by hand; later attempts always fetch a new
            // one. With 57 as the highest number, a typed 40 that is already taken ends up stored
            // as 58.
            if (numeroAutomatico || !primeira)
                numero = ProximoNumeroBordero(tr);
            primeira = false;
            // TOTAL and VALOR_CREDITADO start at zero whatever the given header holds; afterwards
            // only RecalcularTotalBordero and ConcluirBordero move them.
            db::Query q(tr, QStringLiteral("INSERT INTO BORDERO (EMPRESA, NUMERO, EMISSAO, SITUACAO_TITULO, CONTA, "
                                           "BANCO, TOTAL, TIPO_BORDERO, VALOR_CREDITADO) VALUES (:EMPRESA, :NUMERO, "
                                           ":EMISSAO, :SITUACAO, :CONTA, :BANCO, 0, :TIPO, 0)"));
            q.setInt("EMPRESA", EmpresaAtual);
            q.setInt("NUMERO", numero);
            q.setDate("EMISSAO", c.emissao);
            q.setInt("SITUACAO", c.situacaoTitulo);
            q.setInt("CONTA", c.conta);
            q.setInt("BANCO", c.banco);
            q.setString("TIPO", c.tipo);
            q.execute();
        });
        g.gravado = true;
        g.inclusao = true;
        // May differ from the number passed in, so the caller has to go on with this one.
        g.numero = numero;
        return g;
    }
    repeticao::repetirNaTransacao(tr, QStringLiteral("CABECALHO_BORDERO"), RegistroBordero(c.numero), [&] {
        g = {};
        auto atual = repeticao::abrirComTrava(
            tr, QStringLiteral("SELECT * FROM BORDERO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"),
            [&](db::Query& q) {
                q.setInt("EMPRESA", EmpresaAtual);
                q.setInt("NUMERO", c.numero);
            },
            RegistroBordero(c.numero));
        if (atual->isEmpty()) {
            g.mensagem = QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar");
            return;
        }
        // Without lido the comparison is skipped and only the field checks below apply.
        if (lido && !CabecalhoBorderoComoLido(cabecalhoBorderoDaLinha(*atual), *lido)) {
            g.mensagem = MensagemAlteradoPorOutroUsuario(RegistroBordero(c.numero));
            return;
        }
        const QDate emissao = atual->field("EMISSAO").asDate();
        if (atual->field("CONTA").asInt() != c.conta) {
            g.mensagem = QStringLiteral("Não é possível alterar a Conta do Borderô após o mesmo ter sido lançado. Para "
                                        "isto, exclua o registro e lance-o novamente.");
            g.campoRecusa = QStringLiteral("CONTA");
            return;
        }
        if (emissao != c.emissao) {
            g.mensagem = QStringLiteral("Não é possível alterar a Data de Emissão do Borderô após o mesmo ter sido "
                                        "lançado. Para isto, exclua o registro e lance-o novamente.");
            g.campoRecusa = QStringLiteral("EMISSAO");
            return;
        }
        const QString tipo = atual->field("TIPO_BORDERO").asString();
        // The kind stays free while nothing is credited. With 1200 credited, a change away from
        // the discount kind would make ConcluirBordero skip the posting step, and the 1200 would
        // stay on the account even if titles were removed.
        if (atual->field("VALOR_CREDITADO").asDouble() != 0 && tipo != c.tipo) {
            g.mensagem = QStringLiteral("Não é possível alterar o Tipo do Borderô após o mesmo ter sido lançado. Para "
                                        "isto, exclua o registro e lance-o novamente.");
            g.campoRecusa = QStringLiteral("TIPO_BORDERO");
            return;
        }
        // Leaves TOTAL and VALOR_CREDITADO alone, since the header given may carry older figures
        // than the row.
        db::Query q(tr, QStringLiteral("UPDATE BORDERO SET SITUACAO_TITULO = :SITUACAO, BANCO = :BANCO, TIPO_BORDERO = "
                                       ":TIPO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        q.setInt("SITUACAO", c.situacaoTitulo);
        q.setInt("BANCO", c.banco);
        q.setString("TIPO", c.tipo);
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("NUMERO", c.numero);
        q.execute();
        g.gravado = true;
        g.numero = c.numero;
    });
    return g;
}

RelinkBordero ConcluirBordero(db::Transaction& tr, int numero, const QList<ChaveTitulo>& titulos,
                              const std::function<void(int)>& aoLigar)
{
    RelinkBordero r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("CONCLUSAO_BORDERO"), RegistroBordero(numero), [&] {
        r = {};
        RecalcularTotalBordero(tr, numero); // takes the row's lock first
        // Read after the lock is taken, so the credited amount used for the difference below
        // cannot be a stale one. A missing bordereau returns zeros and no refusals.
        const auto b = LerBordero(tr, numero);
        if (!b)
            return;
        // Releasing every title first means that those no longer listed need no comparison. It
        // also means that a title linked until now but refused below, for example because cheques
        // were received for it, ends up outside the bordereau.
        db::Query solta(tr, QStringLiteral("UPDATE RECEBER SET CONTA = NULL, BANCO = NULL, SITUACAO_TITULO = NULL, "
                                           "NUMERO_BORDERO = NULL WHERE EMPRESA = :EMPRESA AND NUMERO_BORDERO = :N"));
        solta.setInt("EMPRESA", EmpresaAtual);
        solta.setInt("N", numero);
        solta.execute();
        int ligados = 0;
        for (const ChaveTitulo& chave : titulos) {
            // Uses the stored header just read, so the titles receive the account, bank and
            // situation that are in the database.
            const VinculoBordero v = VincularTituloBordero(tr, *b, chave);
            if (!v.aceito && !v.mensagem.isEmpty())
                r.recusas << v.mensagem;
            if (aoLigar)
                aoLigar(++ligados);
        }
        r.total = RecalcularTotalBordero(tr, numero);
        if (b->tipo == BorderoDescontoDuplicata) {
            // Only the change since the last save is posted. With 1200 credited, a total of 1500
            // posts 300, a total of 1000 posts -200, and an empty list posts -1200; an unchanged
            // total gives 0 and no entry.
            r.lancado = os::roundHalfAway(r.total - b->valorCreditado, 2);
            LancarDiferencaBordero(tr, *b, r.lancado, false);
            // Records what the account now holds for this bordereau. Without it, the next save
            // would post the same difference again.
            db::Query c(tr, QStringLiteral("UPDATE BORDERO SET VALOR_CREDITADO = :V WHERE EMPRESA = :EMPRESA AND "
                                           "NUMERO = :N"));
            c.setDouble("V", r.total);
            c.setInt("EMPRESA", EmpresaAtual);
            c.setInt("N", numero);
            c.execute();
        }
    });
    return r;
}

double ExcluirBordero(db::Transaction& tr, int numero)
{
    double estornado = 0;
    repeticao::repetirNaTransacao(tr, QStringLiteral("EXCLUSAO_BORDERO"), RegistroBordero(numero), [&] {
        estornado = 0;
        // Called for the row lock, so the credited amount read next cannot change before the
        // reversal and the deletion; the total itself is not used.
        RecalcularTotalBordero(tr, numero);
        const auto b = LerBordero(tr, numero);
        if (!b)
            return;
        // Must go along with the deletion: a title left with this number would show up in a later
        // bordereau that receives the same number, which can happen when the highest one is
        // deleted.
        db::Query solta(tr, QStringLiteral("UPDATE RECEBER SET CONTA = NULL, BANCO = NULL, SITUACAO_TITULO = NULL, "
                                           "NUMERO_BORDERO = NULL WHERE EMPRESA = :EMPRESA AND NUMERO_BORDERO = :N"));
        solta.setInt("EMPRESA", EmpresaAtual);
        solta.setInt("N", numero);
        solta.execute();
        // Exactly what was credited goes back, whatever the total is now.
        if (b->valorCreditado != 0) {
            // The reversal depends on the credited amount, not on the kind. A credit of 1200 goes
            // in as -1200, which posts an "estorno receita" of 1200, and the function returns
            // 1200.
            estornado = b->valorCreditado;
            LancarDiferencaBordero(tr, *b, -b->valorCreditado, true);
        }
        db::Query apaga(tr, QStringLiteral("DELETE FROM BORDERO WHERE EMPRESA = :EMPRESA AND NUMERO = :N"));
        apaga.setInt("EMPRESA", EmpresaAtual);
        apaga.setInt("N", numero);
        apaga.execute();
    });
    return estornado;
}
