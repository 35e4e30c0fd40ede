/*
 * Makes supplier receipts, reads them back and lays them out for printing. The struct is the link
 * between the two halves: the database functions fill it inside the caller's transaction, and the
 * page class draws from it without touching the database. Creating a receipt copies the supplier's
 * data into the row, so a receipt read later shows the name and address it was made with. Only the
 * city's name is looked up again on reading. The page also depends on the current company's
 * parameters and on the global lines that hold the amount in words.
 */
#include "payables/recibo_fornecedor.h"
#include "services/numeracao.h"

#include "treasury/regras_pagar.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "treasury/cheques_comum.h"

namespace {

void inserirReciboFornecedor(db::Transaction& tr, const DadosReciboFornecedor& r)
{
    db::Query i(tr, QStringLiteral("INSERT INTO RECIBO_FORNECEDOR (EMPRESA, NUMERO, FORNECEDOR, NOME_FORNECEDOR, "
                                   "ENDERECO_FORNECEDOR, CIDADE_FORNECEDOR, CNPJ_CPF_FORNECEDOR, EMISSAO, VALOR, "
                                   "REFERENCIA, OBSERVACAO) VALUES (:EMPRESA, :NUMERO, :FORNECEDOR, :NOME, :ENDERECO, "
                                   ":CIDADE, :CNPJ_CPF, :EMISSAO, :VALOR, :REFERENCIA, :OBSERVACAO)"));
    i.setInt("EMPRESA", EmpresaAtual);
    i.setInt("NUMERO", r.numero);
    // The supplier may be 0, a payee not registered, so this code and the city's go through the
    // optional setter, unlike the receipt's own number.
    i.setOptionalInt("FORNECEDOR", r.fornecedor);
    // Texts are cut as they are bound, here to 70 characters, so a long name or address is
    // shortened instead of being passed on whole.
    i.setString("NOME", r.nomeFornecedor.left(70));
    i.setString("ENDERECO", r.enderecoFornecedor.left(70));
    i.setOptionalInt("CIDADE", r.cidadeFornecedor);
    i.setString("CNPJ_CPF", r.cnpjCpfFornecedor.left(18));
    i.setDate("EMISSAO", r.emissao);
    i.setDouble("VALOR", r.valor);
    i.setString("REFERENCIA", r.referencia.left(250));
    i.setString("OBSERVACAO", r.observacao.left(100));
    i.execute();
}

} // namespace

// The number comes from the per-company numbering under the table's name. It is only a proposal
// until a row is inserted with it.
int ProximoNumeroReciboFornecedor(db::Transaction& tr)
{
    return ProximoNumeroEmpresa(tr, QStringLiteral("RECIBO_FORNECEDOR"));
}

namespace {

// Reads columns by name, so the query must be on a row and must supply NOME_CIDADE besides the
// receipt's own columns.
DadosReciboFornecedor dadosReciboFornecedorDaLinha(db::Query& q)
{
    DadosReciboFornecedor r;
    r.numero = q.field("NUMERO").asInt();
    r.fornecedor = q.field("FORNECEDOR").asInt();
    r.nomeFornecedor = q.field("NOME_FORNECEDOR").asString();
    r.enderecoFornecedor = q.field("ENDERECO_FORNECEDOR").asString();
    r.cidadeFornecedor = q.field("CIDADE_FORNECEDOR").asInt();
    r.nomeCidade = q.field("NOME_CIDADE").asString();
    r.cnpjCpfFornecedor = q.field("CNPJ_CPF_FORNECEDOR").asString();
    r.emissao = q.field("EMISSAO").asDate();
    r.valor = q.field("VALOR").asDouble();
    r.referencia = q.field("REFERENCIA").asString();
    r.observacao = q.field("OBSERVACAO").asString();
    return r;
}

} // namespace

std::optional<DadosReciboFornecedor> LerReciboFornecedor(db::Transaction& tr, int numero)
{
    // The left join keeps a receipt whose city is 0 or no longer registered; an inner join would
    // make it look as if the receipt did not exist.
    return LerLinhaEmpresa(
        tr,
        QStringLiteral("SELECT R.*, C.NOME NOME_CIDADE FROM RECIBO_FORNECEDOR R LEFT JOIN CIDADE C ON "
                       "C.CADASTRO = R.CIDADE_FORNECEDOR WHERE R.EMPRESA = :EMPRESA AND R.NUMERO = :NUMERO"),
        numero, dadosReciboFornecedorDaLinha);
}

// Fills the payee's fields only. Number, date, value, reference and note keep their defaults for
// the caller to set.
std::optional<DadosReciboFornecedor> DadosFornecedorRecibo(db::Transaction& tr, int fornecedor)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT F.NOME, F.ENDERECO, F.NUMERO_ENDERECO, F.CIDADE, F.CNPJ_CPF, C.NOME "
                                   "NOME_CIDADE FROM FORNECEDOR F LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE WHERE "
                                   "F.EMPRESA = :EMPRESA AND F.CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", fornecedor);
    q.open();
    // A code of zero or less counts as no supplier, whatever the query found.
    if (fornecedor <= 0 || q.isEmpty())
        return std::nullopt;
    DadosReciboFornecedor r;
    r.fornecedor = fornecedor;
    r.nomeFornecedor = q.field("NOME").asString();
    // The receipt has one address field, so street and number are joined: "Rua A" and "120" give
    // "Rua A, 120".
    r.enderecoFornecedor = q.field("ENDERECO").asString() + QStringLiteral(", ") + q.field("NUMERO_ENDERECO").asString();
    r.cidadeFornecedor = q.field("CIDADE").asInt();
    r.nomeCidade = q.field("NOME_CIDADE").asString();
    r.cnpjCpfFornecedor = q.field("CNPJ_CPF").asString();
    return r;
}

DadosReciboFornecedor CriarReciboFornecedor(db::Transaction& tr, int fornecedor, double valor,
                                            const QString& referencia, const QDate& emissao)
{
    // An unknown supplier does not stop the receipt: the payee's fields stay empty, the code stays
    // 0 and the row is still inserted.
    DadosReciboFornecedor r = DadosFornecedorRecibo(tr, fornecedor).value_or(DadosReciboFornecedor());
    r.emissao = emissao;
    r.valor = os::roundMoney(valor);
    r.referencia = referencia;
    // A number another station takes meanwhile is drawn again.
    NumeracaoLivre n(QStringLiteral("RECIBO_FORNECEDOR"), QStringLiteral("NUMERO"));
    n.registro = QStringLiteral("Recibo");
    n.proximo = [&] { return ProximoNumeroReciboFornecedor(tr); };
    // This may run more than once, each time with another number. Setting r.numero before the
    // insert makes the struct returned carry the number that finally went in.
    GravarComNumeroLivre(tr, n, 0, [&](int numero) {
        r.numero = numero;
        inserirReciboFornecedor(tr, r);
    });
    return r;
}

// Builds the whole page at once. The data source has a single row, so the detail band prints once,
// and the copies are stacked inside that band. The report holds a pointer to fonte_, which is
// declared first and therefore outlives it.
ReciboFornecedor::ReciboFornecedor(const DadosReciboFornecedor& r, bool duasVias)
    : fonte_({QStringLiteral("LINHA")}, {{QVariant(1)}})
{
    relatorio_.setDataSource(&fonte_);
    relatorio_.setTitle(QStringLiteral("Emissão do Recibo"));
    relatorio_.setPaperCode(9); // A4
    report::Layout& l = relatorio_.layout();
    l.font = report::defaultFont(9);
    const Parsis& p = ParsisEmpresaAtual();
    using C = parsis::Coluna;
    const double largura = l.width();
    constexpr double Altura = 15;
    // The amount in words comes back through two globals, copied here at once so that a later call
    // cannot change what is printed.
    EscreverValorExtensoCheque(r.valor);
    const QString extenso1 = ExtensoLinha1, extenso2 = ExtensoLinha2;
    report::Band& b = l.detail;
    double y = 0;
    // Draws one receipt from the current y downwards and leaves y below it, so a second call lands
    // under the first.
    const auto recibo = [&](bool nomeAbaixo) {
        // The number is padded to six digits, 42 printing as 000042. This label, the title and the
        // amount share one y, which moves only after the third.
        b.addLabel({0, y, 200, 24}, QStringLiteral("Nº ") + QStringLiteral("%1").arg(r.numero, 6, 10, QLatin1Char('0')))
            .setBold()
            .setPointSize(12);
        b.addLabel({0, y, largura, 24}, QStringLiteral("RECIBO"), Qt::AlignHCenter).setBold().setPointSize(16);
        b.addLabel({largura - 200, y, 200, 24}, QStringLiteral("R$ ") + os::formatNumber(r.valor, 2), Qt::AlignRight)
            .setBold()
            .setPointSize(12);
        y += 28;
        b.addLine(y, 0, largura);
        y += 6;
        // Draws a caption with its value and moves y past them: 18 units for one line, 48 for
        // three.
        const auto linha = [&](const QString& rotulo, const QString& valor, int linhas = 1) {
            b.addLabel({0, y, 140, Altura}, rotulo);
            report::Element& e = b.addLabel({142, y, largura - 142, Altura * linhas}, valor).setBold();
            // A value of several lines wraps inside a box of fixed height, because the rows below
            // are placed from the height reckoned here.
            if (linhas > 1) {
                e.setWordWrap();
                e.stretch = false;
            }
            y += Altura * linhas + 3;
        };
        // The receipt speaks for the supplier: the current company is the one who paid, and the
        // supplier appears at the foot as issuer.
        linha(QStringLiteral("Recebi(emos) do(s) Sr.(s)"), p.texto(C::INSTITUICAO));
        linha(QStringLiteral("Endereço"), p.texto(C::ENDERECO) + QStringLiteral(",  ") + p.texto(C::NUMERO)
                                               + QStringLiteral("  ") + p.texto(C::BAIRRO) + QStringLiteral("  -  ")
                                               + p.texto(C::CIDADE));
        linha(QStringLiteral("A importância de"), extenso1);
        linha(QString(), extenso2);
        // Reckons 70 characters to a line, rounded up: 71 characters take 2 lines and 250 take 4.
        // An empty reference gives 0 and is raised to 1.
        linha(QStringLiteral("Referente...:"), r.referencia,
              std::max(1, static_cast<int>((r.referencia.size() + 69) / 70)));
        linha(QStringLiteral("Observação:"), r.observacao);
        b.addLine(y, 0, largura);
        y += 6;
        b.addLabel({0, y, largura, Altura}, QStringLiteral("Para maior clareza firmo o presente"));
        y += Altura + 3;
        b.addLabel({0, y, largura, Altura},
                   QStringLiteral("%1, %2 de %3 de %4")
                       .arg(p.texto(C::CIDADE))
                       .arg(r.emissao.day())
                       .arg(ObterNomeMesExtenso(r.emissao.month()))
                       .arg(r.emissao.year()),
                   Qt::AlignRight);
        y += 2.5 * Altura;
        b.addLine(y, largura / 2, largura);
        if (nomeAbaixo)
            b.addLabel({largura / 2, y + 2, largura / 2, Altura}, r.nomeFornecedor, Qt::AlignHCenter);
        // Moves on by the same amount with or without the name, so both forms have the same
        // height.
        y += Altura + 4;
        linha(QStringLiteral("Emitente..:"), r.nomeFornecedor);
        linha(QStringLiteral("Endereço..:"), r.enderecoFornecedor);
        linha(QStringLiteral("Cidade..:"), r.nomeCidade);
        linha(QStringLiteral("CNPJ..:"), r.cnpjCpfFornecedor);
    };
    // The name under the signature line goes on a single receipt only; with two copies neither
    // carries it.
    recibo(!duasVias);
    if (duasVias) {
        y += 20;
        b.addLine(y, 0, largura, 0.25);
        y += 20;
        recibo(false);
    }
    // Set last, when y is final; a height taken earlier would not cover the second copy.
    b.height = y + Altura;
}
