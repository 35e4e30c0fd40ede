/*
 * Turns a stored receivable and its account's settings into the title the boleto engine works
 * with, either for printing a boleto or for writing a remittance. A record is first flattened into
 * a plain document. The build then fills what is common to the banks and applies the rules of one
 * row of a constant table, chosen by bank code and use. The same table answers which banks are
 * supported and which account columns feed a given datum, so a rule changed in the build must be
 * changed in that lookup too. Nothing here writes to the database or keeps mutable state.
 */
#include "collection/preenchimento_boleto.h"

#include "collection_engine/vqCob001.h"

#include "platform/db/record_set.h"
#include "platform/os/numbers.h"
#include "services/funcoes_texto.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

// The lookup is exact: case, accents and inner spaces must match a key, with no trimming. A text
// that matches none, an empty one included, gives edOutros rather than an error.
TEspecieDocumento EspecieDocumentoBoleto(const QString& texto)
{
    // Built once, on the first call, and only read afterwards.
    static const QHash<QString, TEspecieDocumento> especies{
        {QStringLiteral("APÓLICE DE SEGURO"), edApoliceSeguro},
        {QStringLiteral("CHEQUE"), edCheque},
        {QStringLiteral("DUPLICATA MERCANTIL"), edDuplicataMercantil},
        {QStringLiteral("DUPLICATA MERCANTIL POR INDICAÇÃO"), edDuplicataMercantialIndicacao},
        {QStringLiteral("DUPLICATA RURAL"), edDuplicataRural},
        {QStringLiteral("DUPLICATA DE SERVIÇO"), edDuplicataServico},
        {QStringLiteral("DUPLICATA DE SERVIÇO POR INDICAÇÃO"), edDuplicataServicoIndicacao},
        {QStringLiteral("FATURA"), edFatura},
        {QStringLiteral("LETRA DE CÂMBIO"), edLetraCambio},
        {QStringLiteral("MENSALIDADE ESCOLAR"), edMensalidadeEscolar},
        {QStringLiteral("NOTA DE CREDITO COMERCIAL"), edNotaCreditoComercial},
        {QStringLiteral("NOTA DE CREDITO DE EXPORTAÇÃO"), edNotaCreditoExportacao},
        {QStringLiteral("NOTA DE CREDITO INDUSTRIAL"), edNotaCreditoIndustrial},
        {QStringLiteral("NOTA DE CREDITO RURAL"), edNotaCreditoRural},
        {QStringLiteral("NOTA DE DÉBITO"), edNotaDebito},
        {QStringLiteral("NOTA PROMISSÓRIA"), edNotaPromissoria},
        {QStringLiteral("NOTA PROMISSÓRIA RURAL"), edNotaPromissoriaRural},
        {QStringLiteral("NOTA DE SEGURO"), edNotaSeguro},
        {QStringLiteral("PARCELA CONSÓRCIO"), edParcelaConsorcio},
        {QStringLiteral("RECIBO"), edRecibo},
        {QStringLiteral("TRIPLICATA MERCANTIL"), edTriplicataMercantil},
        {QStringLiteral("TRIPLICATA DE SERVIÇO"), edTriplicataServico},
    };
    return especies.value(texto, edOutros);
}

// Each column is looked up before it is read, so queries that select different sets of columns can
// share this function. A column the query lacks leaves an empty text, a zero or an invalid date,
// and the caller can't tell that from a stored empty value.
TituloBoletoDocumento TituloBoletoDoRegistro(const db::RecordSet& r)
{
    const auto texto = [&r](const char* c) {
        const QString nome = QString::fromLatin1(c);
        return r.hasField(nome) ? r.field(nome).asString() : QString();
    };
    // A null number counts as 0, the same as a missing column.
    const auto inteiro = [&r](const char* c) {
        const QString nome = QString::fromLatin1(c);
        return r.hasField(nome) && !r.field(nome).isNull() ? r.field(nome).asInt() : 0;
    };
    const auto data = [&r](const char* c) {
        const QString nome = QString::fromLatin1(c);
        return r.hasField(nome) ? r.field(nome).asDate() : QDate();
    };
    TituloBoletoDocumento t;
    t.empresa = inteiro("EMPRESA");
    t.documento = texto("DOCUMENTO");
    t.cliente = inteiro("CLIENTE");
    t.numero = inteiro("NUMERO");
    t.serie = inteiro("SERIE");
    t.seq = inteiro("SEQ");
    t.emissao = data("EMISSAO");
    t.vencimento = data("VENCIMENTO");
    // The value follows the rule of the whole numbers above: missing or null becomes 0.
    t.valor = r.hasField(QStringLiteral("VALOR")) && !r.field(QStringLiteral("VALOR")).isNull()
                  ? r.field(QStringLiteral("VALOR")).asDouble()
                  : 0;
    t.boletoConta = inteiro("BOLETO_CONTA");
    t.boletoNumero = inteiro("BOLETO_NUMERO");
    t.boletoLote = inteiro("BOLETO_LOTE");
    t.protestar = texto("PROTESTAR");
    t.nome = texto("NOME");
    t.email = texto("EMAIL");
    t.emailFinanceiro = texto("EMAIL_DEPTO_FINANCEIRO");
    t.cnpjCpf = texto("CNPJ_CPF");
    t.endereco = texto("ENDERECO");
    t.numeroEndereco = texto("NUMERO_ENDERECO");
    t.complemento = texto("COMPLEMENTO");
    t.bairro = texto("BAIRRO");
    t.cep = texto("CEP");
    t.cidade = texto("CIDADE");
    t.estado = texto("ESTADO");
    t.numeroNota = texto("NUMERO_NOTA");
    return t;
}

namespace {

// The values a bank's row may take in each column of the table.
enum class Nome { Longo, SoCedente, Curto };
// How the beneficiary code and its check digit are composed. Where two parts are given, the one
// after the slash is the digit, and "none" leaves the digit field unset. A new value needs a case
// both in ColunasContaDoDado and in TituloBoleto.
enum class Codigo {
    Nenhum,
    ContaDigito,        // NUMERO_CONTA_BOLETO / DIGITO_CONTA_BOLETO
    Conta5Digito,       // NUMERO_CONTA_BOLETO padded to 5 / DIGITO_CONTA_BOLETO
    ConvenioDigito,     // CONVENIO_BOLETO / DIGITO_CONVENIO_BOLETO
    ConvenioCarteira,   // Z9(convênio) + product + Z2(carteira) + variation / none
    Convenio20,         // convênio in 20 blanks / none
    AgenciaContaDigito, // agency + Z5(account) + Z2(digit) / DIGITO_CONVENIO_BOLETO
};
enum class Nosso {
    Convenio,        // the convênio and n in bank 001's widths for its length
    ContaDigito9,    // Z7(account) + digit + Z9(n)
    Numero,          // n
    Numero5,         // Z5(n)
    Numero7,         // Z7(n)
    Numero8,         // Z8(n): bank 341's boleto and remittance carry the
                     // number in eight digits, which the convênio's forms exceed
};
// The width to which the convênio is padded with zeros on the left: Z6ou7 takes 7 for a convênio
// of seven characters and 6 for others, while Largura001 takes the width from the helper for bank
// 001.
enum class Convenio { Z6ou7, Largura001, Z6, Z5 };
// Where the layout name comes from: left unset, copied from the account, or picked from the few
// names the bank's case accepts, with a default for the rest.
enum class Layout { Nenhum, Conta, ContaOuSicob, BancoBrasil, Cooperativa, Caixa };
enum class Carteira { Nenhuma, BancoBrasil, Cooperativa };
// The form in which the fine reaches the title: a rate, an amount rounded to two decimals, or an
// amount rounded to four.
enum class Multa { Percentual, ValorArredondado, Valor };

// One use of one bank.
struct Regras {
    // The rows of the table below fill these fields by position. The flags are all bool, so
    // swapping two of them, or adding one in the middle, still compiles while giving banks the
    // wrong rules. Add a new field at the end and extend every row; a row left short gets false.
    Nome nome;
    Codigo codigo;
    Nosso nosso;
    Convenio convenio;
    Layout layout;
    Carteira carteira;
    Multa multa;
    bool aceite;          // AceiteDocumento from TITULO_ACEITO_BOLETO
    bool emails;          // the company's and the customer's e-mails
    bool agenciaOculta;   // agency "0" when NAO_LISTAR_AGENCIA_LOTE is "2"
    bool negativarConta;  // NegativarProtesto from NEGATIVAR_BOLETO (else "1")
    bool protestoUteis;   // protest after d + 2 x ceil(d / 5) + 2 days
    bool dataJuros;       // DataMoraJuros set
    bool ruaSemNumero;    // the payer's street without its number
    bool seuNumeroDocumento; // SeuNumero DOCUMENTO + NUMERO + "-" + SEQ
};

// A bank has two independent sets of rules, since the printed boleto and the remittance often want
// the same datum in different forms. Bank 237, for example, prints the number in seven digits but
// sends it unpadded.
struct Banco {
    int codigo;
    Regras impressao;
    Regras remessa;
};

// The remittance of bank 399 takes the convênio and the number apart, five
// digits each, as its writer puts them side by side in the file.
// clang-format off
//                 nome             codigo                     nosso                  convenio            layout                 carteira              multa                     aceite emails agOculta negConta prUteis dtJuros semNum seuDoc
const Banco bancos[] = {
    {1,   {Nome::Longo,     Codigo::ContaDigito,        Nosso::Convenio,         Convenio::Largura001, Layout::Nenhum,       Carteira::Nenhuma,     Multa::Percentual,       true,  true,  false,   true,    false,  false,  false, false},
          {Nome::SoCedente, Codigo::ConvenioCarteira,   Nosso::Convenio,         Convenio::Largura001, Layout::BancoBrasil,  Carteira::BancoBrasil, Multa::ValorArredondado, false, false, true,    false,   false,  true,   false, false}},
    {85,  {Nome::Longo,     Codigo::ContaDigito,        Nosso::ContaDigito9,     Convenio::Z6,      Layout::Conta,        Carteira::Nenhuma,     Multa::Percentual,       true,  true,  false,   true,    false,  false,  false, false},
          {Nome::SoCedente, Codigo::Convenio20,         Nosso::ContaDigito9,     Convenio::Z6,      Layout::Cooperativa,  Carteira::Cooperativa, Multa::ValorArredondado, false, false, true,    true,    false,  true,   false, false}},
    {104, {Nome::SoCedente, Codigo::ConvenioDigito,     Nosso::Numero,           Convenio::Z5,      Layout::ContaOuSicob, Carteira::Nenhuma,     Multa::Percentual,       true,  false, false,   true,    false,  true,   false, false},
          {Nome::SoCedente, Codigo::ConvenioDigito,     Nosso::Numero,           Convenio::Z5,      Layout::Caixa,        Carteira::Nenhuma,     Multa::Percentual,       true,  false, false,   false,   false,  true,   false, true}},
    {237, {Nome::Longo,     Codigo::ConvenioDigito,     Nosso::Numero7,          Convenio::Z5,      Layout::Nenhum,       Carteira::Nenhuma,     Multa::Percentual,       true,  false, false,   true,    false,  true,   false, false},
          {Nome::SoCedente, Codigo::ConvenioDigito,     Nosso::Numero,           Convenio::Z5,      Layout::Nenhum,       Carteira::Nenhuma,     Multa::Percentual,       true,  false, false,   false,   true,   true,   false, false}},
    {341, {Nome::Longo,     Codigo::ContaDigito,        Nosso::Numero8,          Convenio::Z6ou7,   Layout::Nenhum,       Carteira::Nenhuma,     Multa::Percentual,       true,  true,  false,   true,    false,  true,   false, false},
          {Nome::SoCedente, Codigo::ConvenioCarteira,   Nosso::Numero8,          Convenio::Z6ou7,   Layout::Nenhum,       Carteira::Nenhuma,     Multa::Valor,            false, false, false,   false,   false,  true,   false, false}},
    {399, {Nome::Curto,     Codigo::Conta5Digito,       Nosso::Numero5,          Convenio::Z5,      Layout::Nenhum,       Carteira::Nenhuma,     Multa::Percentual,       true,  true,  false,   true,    false,  true,   false, false},
          {Nome::SoCedente, Codigo::AgenciaContaDigito, Nosso::Numero5,          Convenio::Z5,      Layout::Nenhum,       Carteira::Nenhuma,     Multa::ValorArredondado, true,  false, false,   false,   false,  true,   true,  false}},
    {748, {Nome::Longo,     Codigo::ConvenioDigito,     Nosso::Numero7,          Convenio::Z5,      Layout::Conta,        Carteira::Nenhuma,     Multa::Percentual,       true,  false, false,   true,    false,  true,   false, false},
          {Nome::SoCedente, Codigo::ContaDigito,        Nosso::Numero,           Convenio::Z5,      Layout::Nenhum,       Carteira::Nenhuma,     Multa::Percentual,       true,  false, false,   false,   true,   true,   false, false}},
};
// clang-format on

const Banco* bancoBoleto(int codigo)
{
    // The result points into the constant table, so it stays valid for the whole run and must not
    // be freed.
    for (const Banco& b : bancos)
        if (b.codigo == codigo)
            return &b;
    // An unknown code is an ordinary outcome that each caller tests for before using the rules.
    return nullptr;
}

} // namespace

// Supported means having a row in the table. TituloBoleto still returns a title for other banks,
// but only with the common fields, so this is the way to tell beforehand.
bool BancoBoletoAtendido(int banco)
{
    return bancoBoleto(banco) != nullptr;
}

// The codes come in table order, which is ascending as the rows now stand.
QList<int> BancosBoletoAtendidos()
{
    QList<int> r;
    for (const Banco& b : bancos)
        r << b.codigo;
    return r;
}

// Names the account columns from which TituloBoleto composes a datum for this bank and use, in the
// order they are joined. An empty list means that no account column takes part, or that the bank
// has no row. The cases mirror those of the build and have to be kept in step with it.
QStringList ColunasContaDoDado(int codigoBanco, UsoBoleto uso, TvqDado dado)
{
    // Every bank takes the agency, the account and the carteira as the account holds them.
    switch (dado) {
    case TvqDado::Nenhum:
        return {};
    case TvqDado::Agencia:
        return {QStringLiteral("CODIGO_AGENCIA_BOLETO")};
    case TvqDado::DigitoAgencia:
        return {QStringLiteral("DIGITO_AGENCIA_BOLETO")};
    case TvqDado::Conta:
        return {QStringLiteral("NUMERO_CONTA_BOLETO")};
    case TvqDado::DigitoConta:
        return {QStringLiteral("DIGITO_CONTA_BOLETO")};
    case TvqDado::Convenio:
        return {QStringLiteral("CONVENIO_BOLETO")};
    case TvqDado::Carteira:
        return {QStringLiteral("CARTEIRA_BOLETO")};
    // These three depend on the bank's row, so they leave the switch and are resolved below.
    case TvqDado::CodigoCedente:
    case TvqDado::DigitoCodigoCedente:
    case TvqDado::NossoNumero:
        break;
    }
    const Banco* banco = bancoBoleto(codigoBanco);
    if (!banco)
        return {};
    // The same choice between the two sets of rules that TituloBoleto makes; using the other one
    // would name columns the title was not built from.
    const Regras& r = uso == UsoBoleto::Impressao ? banco->impressao : banco->remessa;
    if (dado == TvqDado::NossoNumero) {
        switch (r.nosso) {
        case Nosso::Convenio:
            return {QStringLiteral("CONVENIO_BOLETO")};
        case Nosso::ContaDigito9:
            return {QStringLiteral("NUMERO_CONTA_BOLETO"), QStringLiteral("DIGITO_CONTA_BOLETO")};
        // The remaining forms are made of the sequence number alone, which belongs to the title
        // and not to the account.
        default:
            return {};
        }
    }
    // From here on the datum is either the beneficiary code or its digit, and this flag tells them
    // apart.
    const bool digito = dado == TvqDado::DigitoCodigoCedente;
    switch (r.codigo) {
    case Codigo::Nenhum:
        return {};
    case Codigo::ContaDigito:
    case Codigo::Conta5Digito:
        return {digito ? QStringLiteral("DIGITO_CONTA_BOLETO") : QStringLiteral("NUMERO_CONTA_BOLETO")};
    case Codigo::ConvenioDigito:
        return {digito ? QStringLiteral("DIGITO_CONVENIO_BOLETO") : QStringLiteral("CONVENIO_BOLETO")};
    case Codigo::ConvenioCarteira:
        // This form carries no separate digit, so no column answers for it.
        if (digito)
            return {};
        return {QStringLiteral("CONVENIO_BOLETO"), QStringLiteral("CODIGO_PRODUTO_BOLETO"),
                QStringLiteral("CARTEIRA_BOLETO"), QStringLiteral("VARIACAO_BOLETO")};
    case Codigo::Convenio20:
        return digito ? QStringList{} : QStringList{QStringLiteral("CONVENIO_BOLETO")};
    case Codigo::AgenciaContaDigito:
        if (digito)
            return {QStringLiteral("DIGITO_CONVENIO_BOLETO")};
        return {QStringLiteral("CODIGO_AGENCIA_BOLETO"), QStringLiteral("NUMERO_CONTA_BOLETO"),
                QStringLiteral("DIGITO_CONTA_BOLETO")};
    }
    return {};
}

// Builds one title in two stages: the fields common to the banks, then those ruled by the bank's
// row. `conta` holds the account's columns by name, `numeroSequencia` is the bare number from
// which NossoNumero is made, and `protestar` is the caller's decision for this title.
// `comProtesto` may be null; otherwise it is reset first and becomes true only when a protest date
// is set.
TvqTitulo TituloBoleto(UsoBoleto uso, const TituloBoletoDocumento& titulo, const QVariantMap& conta,
                       const QString& emailEmpresa, qint64 numeroSequencia, bool protestar, bool* comProtesto)
{
    // A column absent from the map reads as empty text or as zero, so a missing setting behaves
    // like one left blank.
    const auto texto = [&conta](const char* c) { return conta.value(QString::fromLatin1(c)).toString(); };
    const auto inteiro = [&conta](const char* c) { return conta.value(QString::fromLatin1(c)).toInt(); };
    const auto valor = [&conta](const char* c) { return conta.value(QString::fromLatin1(c)).toDouble(); };
    const auto zeros = [](const QString& s, int n) { return CompletarZerosEsquerda(s, n); };
    // Amounts of a title are kept to four decimals.
    const auto moeda = [](double v) { return os::roundHalfAway(v, 4); };
    const bool impressao = uso == UsoBoleto::Impressao;
    const int codigoBanco = inteiro("BANCO_BOLETO");
    const QString numero = QString::number(numeroSequencia);

    // A fresh title: nothing of a previous one carries over.
    TvqTitulo t;
    t.TipoOcorrencia = toRemessaRegistrar;
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Sacado.TipoInscricao = tiPessoaFisica;
    t.AceiteDocumento = adNao;
    t.EspecieDocumento = edDuplicataMercantil;
    t.ImprimeValorMoraJuros = false;
    t.ImprimeValorMulta = false;
    t.EmissaoBoleto = ebClienteEmite;
    if (comProtesto)
        *comProtesto = false;

    // Rules every bank shares in both uses.
    t.EspecieDocumento = EspecieDocumentoBoleto(texto("TIPO_DOCUMENTO_BOLETO"));
    // A "CI" title shows its invoice number when it has one: number 50, invoice "123", seq 1 gives
    // "CI 123-1", while a blank invoice gives "CI 50-1".
    const bool comNota = titulo.documento == QLatin1String("CI") && !titulo.numeroNota.trimmed().isEmpty();
    t.NumeroDocumento = titulo.documento + QLatin1Char(' ') +
                        (comNota ? titulo.numeroNota : QString::number(titulo.numero)) + QLatin1Char('-') +
                        QString::number(titulo.seq);
    t.Cedente.ContaBancaria.Banco.SetCodigo(QString::number(codigoBanco));
    t.Cedente.TipoInscricao =
        texto("INSCRICAO_BOLETO") == QLatin1String("Pessoa Fisica") ? tiPessoaFisica : tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = ExtrairDigitos(texto("CNPJ_CPF_BOLETO"));
    t.Cedente.ContaBancaria.CodigoAgencia = texto("CODIGO_AGENCIA_BOLETO");
    t.Cedente.ContaBancaria.DigitoAgencia = texto("DIGITO_AGENCIA_BOLETO");
    t.Cedente.ContaBancaria.NumeroConta = texto("NUMERO_CONTA_BOLETO");
    t.Cedente.ContaBancaria.DigitoConta = texto("DIGITO_CONTA_BOLETO");
    t.LocalPagamento = texto("LOCAL_BOLETO");
    // The installment takes two digits so that it can be told from the number before it: number
    // 1234 and seq 1 give "123401". One bank's rules replace this value further down.
    t.SeuNumero = QString::number(titulo.numero) + zeros(QString::number(titulo.seq), 2);
    // Padded here because the carteira codes below compare this field with "17", not the account's
    // raw text.
    t.Carteira = zeros(texto("CARTEIRA_BOLETO"), 2);
    t.DataDocumento = titulo.emissao;
    // The number of days is the switch: at zero or less, neither the date nor the amount is set,
    // even if the account holds an amount. The discount below works the same way.
    if (inteiro("ABATIMENTO_DIAS_BOLETO") > 0) {
        t.DataAbatimento = titulo.vencimento.addDays(inteiro("ABATIMENTO_DIAS_BOLETO"));
        t.ValorAbatimento = valor("ABATIMENTO_VALOR_BOLETO");
    }
    if (inteiro("DESCONTO_DIAS_BOLETO") > 0) {
        t.DataDesconto = titulo.vencimento.addDays(inteiro("DESCONTO_DIAS_BOLETO"));
        t.ValorDesconto = valor("DESCONTO_VALOR_BOLETO");
    }
    t.DataVencimento = titulo.vencimento;
    t.ValorDocumento = titulo.valor;
    t.Sacado.Nome = titulo.nome;
    // Only the digits count, so a formatted document and a bare one are treated alike. Eleven
    // digits are a CPF and fourteen a CNPJ; with another length the payer keeps the default set
    // above, a natural person.
    const QString documentoSacado = ExtrairDigitos(titulo.cnpjCpf);
    if (documentoSacado.size() == 11)
        t.Sacado.TipoInscricao = tiPessoaFisica;
    else if (documentoSacado.size() == 14)
        t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.NumeroCPFCGC = documentoSacado;
    t.Sacado.Endereco.SetCEP(ExtrairDigitos(titulo.cep));
    t.Sacado.Endereco.Bairro = titulo.bairro;
    t.Sacado.Endereco.Cidade = titulo.cidade;
    t.Sacado.Endereco.SetEstado(titulo.estado);
    // Accepts the three line-ending styles and drops empty lines, so blank lines typed in the
    // account don't become instructions.
    t.Instrucoes =
        texto("INSTRUCOES_BOLETO").split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);

    const Banco* banco = bancoBoleto(codigoBanco);
    // A bank without a row ends here with the common fields only: no beneficiary name or code, no
    // Convenio, no NossoNumero, no interest, fine or protest.
    if (!banco)
        return t;
    const Regras& r = impressao ? banco->impressao : banco->remessa;

    // Where the row doesn't ask for it, the title keeps the adNao set at the start, whatever the
    // account says.
    if (r.aceite)
        t.AceiteDocumento = texto("TITULO_ACEITO_BOLETO") == QLatin1String("Sim") ? adSim : adNao;
    // Has to come after the common block, which has already copied the real agency. The account's
    // own text is not touched, so codes composed from it below still use the real one.
    if (r.agenciaOculta && texto("NAO_LISTAR_AGENCIA_LOTE") == QLatin1String("2")) {
        t.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral("0");
        t.Cedente.ContaBancaria.DigitoAgencia = QStringLiteral("0");
    }
    // Replaces the common form: document "CI", number 1234 and seq 1 give "CI1234-1" instead of
    // "123401".
    if (r.seuNumeroDocumento)
        t.SeuNumero = titulo.documento + QString::number(titulo.numero) + QLatin1Char('-') + QString::number(titulo.seq);

    // Protest.
    const int diasProtesto = inteiro("PROTESTAR_DIAS_BOLETO");
    // Both are needed: a positive number of days in the account and the caller's consent.
    // Otherwise DataProtesto and NegativarProtesto stay unset.
    if (diasProtesto > 0 && protestar) {
        t.NegativarProtesto = r.negativarConta ? texto("NEGATIVAR_BOLETO") : QStringLiteral("1");
        // Stretches the account's days to leave room for weekends: 5 days become 5 + 2 x 1 + 2 =
        // 9, and 6 become 6 + 2 x 2 + 2 = 12. Dividing by 5.0 matters, since a whole division
        // would drop the fraction before ceil could round it up.
        const int dias = r.protestoUteis
                             ? diasProtesto + 2 * static_cast<int>(std::ceil(diasProtesto / 5.0)) + 2
                             : diasProtesto;
        t.DataProtesto = titulo.vencimento.addDays(dias);
        if (comProtesto)
            *comProtesto = true;
    }

    // Interest: the account holds a percentage of the title's value for its
    // period (a day or a month). The title carries both the rate and its
    // amount for that period, for the boleto and the remittance alike; each
    // bank's writer sends the form its layout asks (a monthly rate, an
    // amount a day).
    if (impressao)
        t.ImprimeValorMoraJuros = texto("NAO_LISTAR_VALOR_JUROS_BOLETO") != QLatin1String("2");
    // The days switch the interest on and, where the row asks for it, also set the date it starts,
    // counted from the due date. With zero days the rate is ignored.
    if (inteiro("JUROS_DIAS_BOLETO") > 0) {
        const double juros = valor("JUROS_VALOR_BOLETO");
        t.TipoMoraJuros = texto("JUROS_PERIODO_BOLETO");
        t.PercentualMoraJuros = juros;
        // A title of 250.00 at 2 percent gives 5.00 for the period named in TipoMoraJuros.
        t.ValorMoraJuros = moeda(titulo.valor * juros / 100);
        if (r.dataJuros)
            t.DataMoraJuros = titulo.vencimento.addDays(inteiro("JUROS_DIAS_BOLETO"));
    }

    // Fine: MULTA_VALOR_BOLETO is a percentage of the title's value. The
    // writers take either form (the model's MultaEmValor, MultaEmPercentual).
    if (impressao)
        t.ImprimeValorMulta = texto("NAO_LISTAR_VALOR_MULTA_BOLETO") != QLatin1String("2");
    const double multa = valor("MULTA_VALOR_BOLETO");
    // For a title of 123.45 at 2 percent the raw fine is 2.469: ValorArredondado stores 2.47 and
    // Valor keeps 2.469. Percentual stores the rate 2, and adds the amount only when printing, so
    // in a remittance ValorMulta is left untouched.
    switch (r.multa) {
    case Multa::Percentual:
        t.PercentualMulta = multa;
        if (impressao)
            t.ValorMulta = moeda(titulo.valor * multa / 100);
        break;
    case Multa::ValorArredondado:
        t.ValorMulta = os::roundHalfAway(multa / 100 * titulo.valor, 2);
        break;
    case Multa::Valor:
        t.ValorMulta = moeda(multa / 100 * titulo.valor);
        break;
    }

    // The payer's street.
    if (impressao)
        t.Sacado.Endereco.Rua =
            titulo.endereco + QStringLiteral(", ") + titulo.numeroEndereco + QStringLiteral(" - ") + titulo.complemento;
    else {
        // In a remittance the complement has its own field, so it is not joined to the street as
        // it is on the printed boleto.
        t.Sacado.Endereco.Rua =
            r.ruaSemNumero ? titulo.endereco : titulo.endereco + QStringLiteral(", ") + titulo.numeroEndereco;
        t.Sacado.Endereco.Complemento = titulo.complemento;
        // The remittance takes the finance department's address. The e-mail step at the end would
        // overwrite it, but no remittance row turns that flag on.
        t.Sacado.Endereco.EMail = titulo.emailFinanceiro;
    }

    // The beneficiary's name and codes.
    const QString sep = QStringLiteral("  -  ");
    const QString nomeCurto = texto("CEDENTE_BOLETO") + sep + texto("CNPJ_CPF_BOLETO");
    switch (r.nome) {
    case Nome::SoCedente:
        t.Cedente.Nome = texto("CEDENTE_BOLETO");
        break;
    case Nome::Curto:
        t.Cedente.Nome = nomeCurto;
        break;
    case Nome::Longo:
        // Without a street the whole address part is left out, city included, so that the name
        // doesn't end in loose separators.
        t.Cedente.Nome = texto("ENDERECO_BOLETO").isEmpty()
                             ? nomeCurto
                             : nomeCurto + sep + texto("ENDERECO_BOLETO") + QStringLiteral(", ") +
                                   texto("NUMERO_ENDERECO_BOLETO") + sep + texto("CIDADE_BOLETO");
        break;
    }
    const QString convenio = texto("CONVENIO_BOLETO");
    switch (r.codigo) {
    case Codigo::Nenhum:
        break;
    case Codigo::ContaDigito:
        t.Cedente.CodigoCedente = texto("NUMERO_CONTA_BOLETO");
        t.Cedente.DigitoCodigoCedente = texto("DIGITO_CONTA_BOLETO");
        break;
    case Codigo::Conta5Digito:
        t.Cedente.CodigoCedente = zeros(texto("NUMERO_CONTA_BOLETO"), 5);
        t.Cedente.DigitoCodigoCedente = texto("DIGITO_CONTA_BOLETO");
        break;
    case Codigo::ConvenioDigito:
        t.Cedente.CodigoCedente = convenio;
        t.Cedente.DigitoCodigoCedente = texto("DIGITO_CONVENIO_BOLETO");
        break;
    // Banks 001 and 341 share this form, and the convênio rule tells them apart for the product's
    // width. For bank 001, convênio 1234567, product 14, carteira 17 and variation 019 give
    // "001234567" + "0014" + "17" + "019". The digit stays unset.
    case Codigo::ConvenioCarteira:
        // Bank 001 reads the product code in four digits ("0014").
        t.Cedente.CodigoCedente = zeros(convenio, 9) +
                                  (r.convenio == Convenio::Largura001 ? zeros(texto("CODIGO_PRODUTO_BOLETO"), 4)
                                                                      : texto("CODIGO_PRODUTO_BOLETO")) +
                                  zeros(texto("CARTEIRA_BOLETO"), 2) + texto("VARIACAO_BOLETO");
        break;
    case Codigo::Convenio20:
        t.Cedente.CodigoCedente = CompletarEspacosDireita(convenio, 20);
        break;
    // Agency 1234, account 567 and digit 8 give "1234" + "00567" + "08". The account's digit is
    // part of the code here, while the separate digit field takes the convênio's.
    case Codigo::AgenciaContaDigito:
        t.Cedente.CodigoCedente = texto("CODIGO_AGENCIA_BOLETO") + zeros(texto("NUMERO_CONTA_BOLETO"), 5) +
                                  zeros(texto("DIGITO_CONTA_BOLETO"), 2);
        t.Cedente.DigitoCodigoCedente = texto("DIGITO_CONVENIO_BOLETO");
        break;
    }
    // Only the Z6ou7 rule uses this; bank 001 takes its widths from the helper below.
    const bool convenio7 = convenio.size() == 7;
    // Past seven characters bank 001's boleto refuses the convênio: it is kept as typed.
    const LargurasNossoNumero001 larguras001 =
        LargurasNossoNumeroConvenio001(convenio.size()).value_or(LargurasNossoNumero001{6, 5});
    switch (r.convenio) {
    case Convenio::Z6ou7:
        t.Convenio = zeros(convenio, convenio7 ? 7 : 6);
        break;
    case Convenio::Largura001:
        t.Convenio = zeros(convenio, larguras001.convenio);
        break;
    case Convenio::Z6:
        t.Convenio = zeros(convenio, 6);
        break;
    case Convenio::Z5:
        t.Convenio = zeros(convenio, 5);
        break;
    }
    switch (r.nosso) {
    case Nosso::Convenio:
        // Uses the same pair of widths as the Convenio field above, so the prefix of the number
        // and that field agree. With the fallback pair, the number takes five digits.
        t.NossoNumero = zeros(convenio, larguras001.convenio) + zeros(numero, larguras001.sequencia);
        break;
    case Nosso::ContaDigito9:
        // Account 12345, digit 6 and number 78 give "0012345" + "6" + "000000078", seventeen
        // characters. The digit is not padded, so an account with a blank digit gives a shorter
        // result.
        t.NossoNumero = zeros(texto("NUMERO_CONTA_BOLETO"), 7) + texto("DIGITO_CONTA_BOLETO") + zeros(numero, 9);
        break;
    case Nosso::Numero:
        t.NossoNumero = numero;
        break;
    case Nosso::Numero5:
        t.NossoNumero = zeros(numero, 5);
        break;
    case Nosso::Numero7:
        t.NossoNumero = zeros(numero, 7);
        break;
    case Nosso::Numero8:
        // Number 78 becomes "00000078".
        t.NossoNumero = zeros(numero, 8);
        break;
    }
    const QString layout = texto("LAYOUT_ARQUIVO");
    switch (r.layout) {
    case Layout::Nenhum:
        break;
    case Layout::Conta:
        t.TipoLayout = layout;
        break;
    // A blank layout falls back to SICOB, and other names pass through with the outer spaces
    // removed.
    case Layout::ContaOuSicob:
        t.TipoLayout = layout.trimmed().isEmpty() ? QStringLiteral("SICOB") : layout.trimmed();
        break;
    case Layout::BancoBrasil:
        t.TipoLayout = QStringLiteral("BANCO DO BRASIL");
        break;
    case Layout::Cooperativa:
        // Just these two names are kept as the account has them; everything else, blank included,
        // becomes VIACREDI.
        t.TipoLayout = layout == QLatin1String("CRED CREA") || layout == QLatin1String("CECRED")
                           ? layout
                           : QStringLiteral("VIACREDI");
        break;
    case Layout::Caixa:
        // The remittance is stricter than the printed boleto of the same bank: a name other than
        // exactly "SIGCB" becomes SICOB.
        t.TipoLayout = layout == QLatin1String("SIGCB") ? layout : QStringLiteral("SICOB");
        break;
    }
    switch (r.carteira) {
    case Carteira::Nenhuma:
        break;
    case Carteira::BancoBrasil:
        // The order of the tests matters: a "Vinculada" account gets "2" even when its carteira is
        // 17. The carteira is examined only for the others.
        t.CarteiraCodigo = texto("TIPO_COBRANCA") == QLatin1String("Vinculada") ? QStringLiteral("2")
                           : t.Carteira == QLatin1String("17")                 ? QStringLiteral("7")
                                                                                : QStringLiteral("1");
        break;
    case Carteira::Cooperativa:
        t.CarteiraCodigo = t.Carteira == QLatin1String("17") ? QStringLiteral("7") : QStringLiteral("1");
        break;
    }
    // Turned on for the printed boletos of banks 1, 85, 341 and 399. The payer's address here is
    // the general one, not the finance department's used in remittances.
    if (r.emails) {
        t.Cedente.Endereco.EMail = emailEmpresa;
        t.Sacado.Endereco.EMail = titulo.email;
    }
    return t;
}
