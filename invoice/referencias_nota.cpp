/*
 * Holds the rules for the documents an invoice refers to, driven by the model of the referenced
 * document and by whether the invoice is a producer's. A row starts in NovaReferencia, has its
 * state and CNPJ/CPF completed by LerEstadoReferencia and CnpjCpfReferencia, and passes
 * ValidarReferencia before it is stored; ReferenciaDescartada then tells whether it should go
 * again. The functions keep no state between calls: they read the database through the caller's
 * transaction and show messages, but write no rows.
 */
#include "invoice/referencias_nota.h"

#include "invoice/chave_acesso.h"
#include "platform/db/query.h"
#include "services/funcoes_texto.h"
#include "services/mensagens.h"
#include "services/parsis.h"

namespace referencias_nota {

// The producer case is decided before the model, because for it models 55 and 57 show series,
// number and date beside the key. The key title is filled exactly in the cases that list Chave, so
// the two must be changed together.
ColunasReferencia AjustarColunasNotaReferenciada(bool produtor, const QString& modelo)
{
    const QString nfe = QStringLiteral("Chave da NFe");
    if (produtor) {
        if (modelo == QLatin1String("55") || modelo == QLatin1String("57"))
            return {{Chave, Serie, Numero, Emissao}, nfe};
        return {{Serie, Numero, Emissao}, {}};
    }
    if (modelo == QLatin1String("04"))
        return {{Serie, Numero, Emissao, CnpjCpf, Inscricao, Estado, NomeEstado}, {}};
    if (modelo == QLatin1String("2D"))
        return {{Coo, Ccf}, {}};
    if (modelo == QLatin1String("55"))
        return {{Chave}, nfe};
    if (modelo == QLatin1String("57"))
        return {{Chave}, QStringLiteral("Chave do CTe")};
    // Each remaining model, a blank one included, lands here; the columns are those of model 04
    // without Inscricao.
    return {{Serie, Numero, Emissao, CnpjCpf, Estado, NomeEstado}, {}};
}

namespace {

// A blank model is answered without a query. The trimmed text is what gets looked up, so padding
// around the code does not matter.
bool modeloExiste(db::Transaction& tr, const QString& modelo)
{
    if (modelo.trimmed().isEmpty())
        return false;
    db::Query q(tr, QStringLiteral("SELECT CADASTRO FROM MODELO_DOCUMENTO_FISCAL WHERE CADASTRO = :C"));
    q.setString(QStringLiteral("C"), modelo.trimmed());
    q.open();
    return !q.isEmpty();
}

// nome is written only when a row is found and otherwise keeps its old content, so the result has
// to be tested before nome is used.
bool estadoExiste(db::Transaction& tr, int empresa, const QString& estado, QString* nome = nullptr)
{
    db::Query q(tr, QStringLiteral("SELECT NOME FROM ALIQUOTA_ESTADO WHERE EMPRESA = :E AND ESTADO = :U"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setString(QStringLiteral("U"), estado.toUpper());
    q.open();
    if (nome && !q.isEmpty())
        *nome = q.field(0).asString();
    return !q.isEmpty();
}

// Returning false from here lets a check show its message and end in one return statement.
bool recusarReferencia(const QString& mensagem)
{
    MensagemAtencao(mensagem);
    return false;
}

} // namespace

std::optional<DocumentoReferenciado> NovaReferencia(db::Transaction& tr, const NotaReferenciadora& nota)
{
    if (!modeloExiste(tr, nota.modelo)) {
        MensagemAtencao(QStringLiteral("Para Lançar uma Nota Fiscal Referenciada, Informe o Modelo da Nota Fiscal"));
        return std::nullopt;
    }
    // MAX over no rows still gives one row, so the first field can be read without testing for an
    // empty result.
    db::Query q(tr, QStringLiteral("SELECT MAX(SEQ) SEQ FROM IT_NOTA_REFERENCIADA WHERE EMPRESA = :E AND SERIE = :S "
                                   "AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), nota.empresa);
    q.setInt(QStringLiteral("S"), nota.serie);
    q.setInt(QStringLiteral("N"), nota.numero);
    q.open();
    const int maior = q.field(0).asInt();
    // Three conditions must meet: the parameter is on, the invoice is a return, and a reference is
    // already stored. The first reference of such an invoice therefore passes, and the second is
    // refused.
    if (ParametroAtivo(QStringLiteral("BAIXAR_PAGAR_DEVOLUCAO_COMPRA")) &&
        nota.finalidade == QStringLiteral("Devolução") && maior > 0) {
        MensagemAtencao(QStringLiteral("O sistema está configurado para baixar os titulos das notas fiscais "
                                       "devolvidas.\rSomente é possível referenciar uma nota fiscal. Verifique..."));
        return std::nullopt;
    }
    DocumentoReferenciado r;
    // The number follows the highest one stored, not the count of rows: with only SEQ 3 left, the
    // new row gets 4, and gaps below are not filled.
    r.seq = maior + 1;
    // On a producer invoice the customer is proposed as the issuer. A state without a rate still
    // stays in the row, with an empty name and IBGE code 0.
    if (nota.produtor) {
        r.cnpjCpf = nota.cnpjCliente;
        r.inscricaoEstadual = nota.ieCliente;
        r.estado = nota.estadoCliente;
        if (const auto e = LerEstadoReferencia(tr, nota.empresa, r.estado)) {
            r.nomeEstado = e->nome;
            r.codigoEstadoIbge = e->codigoIbge;
        }
    }
    return r;
}

// The state is trimmed and put in upper case first, and that form is what the result carries: " sc
// " comes back as "SC".
std::optional<EstadoReferencia> LerEstadoReferencia(db::Transaction& tr, int empresa, const QString& estado)
{
    const QString uf = estado.trimmed().toUpper();
    QString nome;
    if (uf.isEmpty() || !estadoExiste(tr, empresa, uf, &nome))
        return std::nullopt;
    // One city is enough, since the cities of a state share its IBGE state code; cities where the
    // code is null are skipped so that they cannot hide it.
    db::Query c(tr, QStringLiteral("SELECT FIRST 1 CODIGO_ESTADO_IBGE FROM CIDADE WHERE ESTADO = :U AND "
                                   "CODIGO_ESTADO_IBGE IS NOT NULL"));
    c.setString(QStringLiteral("U"), uf);
    c.open();
    return EstadoReferencia{uf, nome, c.isEmpty() ? 0 : c.field(0).asInt()};
}

// The count of digits picks the kind of document: 11 are checked as a CPF, 14 as a CNPJ, and any
// other count is refused. Text without digits returns empty with no message, so clearing the field
// is allowed.
QString CnpjCpfReferencia(const QString& texto)
{
    const QString d = ExtrairDigitos(texto);
    if (d.isEmpty())
        return {};
    if (d.size() == 11) {
        if (ValidarDigitoCpf(d))
            return FormatarCpf(d);
        MensagemAtencao(QStringLiteral("CPF Inválido. Verifique..."));
        return {};
    }
    if (d.size() == 14) {
        // The CNPJ check receives the masked text, whereas the CPF check above receives bare
        // digits; keep that difference when changing either branch.
        const QString mascara = FormatarCnpj(d);
        if (ValidarDigitoCnpj(mascara))
            return mascara;
        MensagemAtencao(QStringLiteral("CNPJ Inválido. Verifique..."));
        return {};
    }
    MensagemAtencao(QStringLiteral("CNPJ/CPF Inválido. Verifique..."));
    return {};
}

// The checks run from the cheapest to those that need the database, and the first failure ends
// them with its own message. Producer invoices and blank models pass at once.
bool ValidarReferencia(db::Transaction& tr, const NotaReferenciadora& nota, const DocumentoReferenciado& r)
{
    if (nota.produtor || nota.modelo.trimmed().isEmpty())
        return true;
    const QString digitos = ExtrairDigitos(r.chave);
    if (nota.modelo == QLatin1String("55") || nota.modelo == QLatin1String("57")) {
        // A blank key is no error at this point, because ReferenciaDescartada marks such a row for
        // removal.
        if (digitos.isEmpty())
            return true;
        // The length is tested before the check digit so that a key of 43 digits is reported as
        // incomplete, not as having a wrong digit.
        if (digitos.size() != 44)
            return recusarReferencia(nota.modelo == QLatin1String("55")
                                         ? QStringLiteral("A Chave da NFe é Composto por 44 Dígitos. Verifique...")
                                         : QStringLiteral("A Chave da CTe é Composto por 44 Dígitos. Verifique..."));
        if (!ChaveAcessoValida(digitos))
            return recusarReferencia(QStringLiteral("Chave de Acesso inválida. Verifique o dígito verificador..."));
        // Only complementary and entry invoices need the referenced NF-e to be among the company's
        // own invoices and authorised. For other purposes a well-formed key is enough, so one from
        // another issuer is accepted.
        if (nota.modelo == QLatin1String("55") &&
            (nota.finalidade == QStringLiteral("Complementar") || nota.notaEntrada)) {
            db::Query n(tr, QStringLiteral("SELECT SERIE, NUMERO, STATUS FROM NOTA WHERE EMPRESA = :E AND "
                                           "IDENTIFICACAO_XML = :K"));
            n.setInt(QStringLiteral("E"), nota.empresa);
            n.setString(QStringLiteral("K"), digitos);
            n.open();
            if (n.isEmpty())
                return recusarReferencia(QStringLiteral("A Chave NFe ") + r.chave + QStringLiteral("\r") +
                                         QStringLiteral("Não foi encontrada no Banco de Dados. Verifique se os "
                                                        "Dígitos foram Digitados Corretamente..."));
            const QString status = n.field(QStringLiteral("STATUS")).asString();
            if (status != QLatin1String("NFE Autorizada"))
                return recusarReferencia(QStringLiteral("A Nota Fiscal Nr ") +
                                         n.field(QStringLiteral("NUMERO")).asString() +
                                         QStringLiteral(" encontra-se com o Status \"") + status +
                                         QStringLiteral("\". Verifique..."));
            // Number and series come from the invoice found by its key, since a model 55 row shows
            // no columns for them. Finding receivables only informs the user; the row is still
            // accepted.
            if (nota.notaEntrada) {
                db::Query t(tr, QStringLiteral("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'NF' "
                                               "AND CLIENTE = :C AND NUMERO = :N AND SERIE = :S"));
                t.setInt(QStringLiteral("E"), nota.empresa);
                t.setInt(QStringLiteral("C"), nota.cliente);
                t.setInt(QStringLiteral("N"), n.field(QStringLiteral("NUMERO")).asInt());
                t.setInt(QStringLiteral("S"), n.field(QStringLiteral("SERIE")).asInt());
                t.open();
                if (t.field(0).asInt() > 0)
                    MensagemAtencao(QStringLiteral("O Sistema detectou que a nota referenciada possui titulos "
                                                   "gerados,\ros mesmos serão estornados proporcionalmente pelo "
                                                   "sistema."));
            }
        }
        return true;
    }
    // The CCF is required only once a COO is given: COO 120 with CCF 0 is refused, while both at 0
    // pass.
    if (nota.modelo == QLatin1String("2D")) {
        if (r.coo > 0 && !(r.ccf > 0))
            return recusarReferencia(
                QStringLiteral("Número do Contador do Cupom Fiscal não Informado. Verifique..."));
        return true;
    }
    // A series above 0 switches these checks on. With series 1 and number 0 the row is refused;
    // with series 0 and number 55 it passes here and is then discarded.
    if (r.serieNota > 0) {
        if (!(r.numeroNota > 0))
            return recusarReferencia(QStringLiteral("Número da Nota Fiscal não Informado. Verifique..."));
        if (!r.emissao.isValid())
            return recusarReferencia(QStringLiteral("Data da Emissão não Informado ou Inválido. Verifique..."));
        if (r.cnpjCpf.trimmed().isEmpty())
            return recusarReferencia(QStringLiteral("CNPJ / CPF não Informado. Verifique..."));
        // The state has to be found among the company's state rates; being filled in is not
        // enough.
        if (!estadoExiste(tr, nota.empresa, r.estado))
            return recusarReferencia(QStringLiteral("Estado não Informado. Verifique..."));
    }
    return true;
}

// Complements ValidarReferencia: the blank key and the series of 0 that pass there are what is
// dropped here. Changing one condition without the other could leave unchecked rows stored.
bool ReferenciaDescartada(const QString& modelo, const DocumentoReferenciado& r)
{
    if (modelo.trimmed().isEmpty())
        return true;
    if (modelo == QLatin1String("55") || modelo == QLatin1String("57"))
        return r.chave.trimmed().isEmpty();
    // Coupon rows are kept even when both counters are 0.
    if (modelo == QLatin1String("2D"))
        return false;
    return !(r.serieNota > 0);
}

OrigemReferencia OrigemChaveReferencia(const QString& chave, const QString& cnpjEmpresa)
{
    OrigemReferencia o;
    const PartesChaveAcesso p = DividirChaveAcesso(chave);
    // A key that yields no CNPJ returns the defaults, with modoAbertura empty, so a caller can
    // tell it from both "Entrada" and "Saída".
    if (p.cnpj.isEmpty())
        return o;
    o.numero = p.numero;
    // The series is the three digits after state, date, CNPJ and model (2 + 4 + 14 + 2 = 22). It
    // stays text, so "001" keeps its zeros.
    o.serie = ExtrairDigitos(chave).mid(22, 3);
    const QString cnpj = FormatarCnpj(p.cnpj);
    // The comparison is between masked texts, so cnpjEmpresa must arrive in the form FormatarCnpj
    // writes; bare digits would never match.
    if (cnpj != cnpjEmpresa) {
        o.modoAbertura = QStringLiteral("Entrada");
        o.cnpjEmitente = cnpj;
    } else {
        o.modoAbertura = QStringLiteral("Saída");
    }
    return o;
}

} // namespace referencias_nota
