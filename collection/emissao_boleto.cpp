#include "collection/emissao_boleto.h"

#include "collection_engine/boleto/vqBoleto5.h"
#include "frames/menu_principal.h"
#include "frames/relatorio_base.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "treasury/movimentos_conta.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/report/preview.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

QList<TituloBoletoDocumento> TitulosBoletoDocumento(db::Transaction& tr, int empresa, const QString& documento,
                                                    int serie, int numero)
{
    db::Query q(tr, QStringLiteral(
                        "SELECT R.DOCUMENTO, R.CLIENTE, R.NUMERO, R.SERIE, R.SEQ, R.EMISSAO, R.VENCIMENTO, R.VALOR, "
                        "R.BOLETO_CONTA, R.BOLETO_NUMERO, R.PROTESTAR, CL.NOME, CL.EMAIL, CL.CNPJ_CPF, CL.ENDERECO, "
                        "CL.NUMERO_ENDERECO, CL.COMPLEMENTO, CL.BAIRRO, CL.CEP, CL.CIDADE, CL.ESTADO, CI.NUMERO_NOTA "
                        "FROM RECEBER R "
                        "JOIN INSTRUCAO_COBRANCA IC ON IC.EMPRESA = R.EMPRESA AND IC.CADASTRO = R.INSTRUCAO_COBRANCA "
                        "LEFT JOIN CLIENTE CL ON CL.EMPRESA = R.EMPRESA AND CL.CADASTRO = R.CLIENTE "
                        "LEFT JOIN CONTROLE_INTERNO CI ON CI.EMPRESA = R.EMPRESA AND CI.NUMERO = R.NUMERO "
                        "AND R.DOCUMENTO = 'CI' "
                        "WHERE R.EMPRESA = :EMPRESA AND R.DOCUMENTO = :DOCUMENTO AND R.SERIE = :SERIE "
                        "AND R.NUMERO = :NUMERO AND R.SALDO > 0 AND IC.GERA_BOLETO_BANCARIO = '2' "
                        "AND COALESCE(R.ENTRADA, '') <> '2' AND COALESCE(R.AVISTA, '') <> '2' "
                        "ORDER BY R.DOCUMENTO, R.CLIENTE, R.NUMERO, R.SERIE, R.SEQ"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("DOCUMENTO"), documento);
    q.setInt(QStringLiteral("SERIE"), serie);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.open();
    const auto texto = [&q](const char* c) { return q.field(QString::fromLatin1(c)).asString(); };
    const auto inteiro = [&q](const char* c) {
        const db::Field f = q.field(QString::fromLatin1(c));
        return f.isNull() ? 0 : f.asInt();
    };
    QList<TituloBoletoDocumento> titulos;
    for (; !q.eof(); q.next()) {
        TituloBoletoDocumento t;
        t.documento = texto("DOCUMENTO");
        t.cliente = inteiro("CLIENTE");
        t.numero = inteiro("NUMERO");
        t.serie = inteiro("SERIE");
        t.seq = inteiro("SEQ");
        t.emissao = q.field(QStringLiteral("EMISSAO")).asDate();
        t.vencimento = q.field(QStringLiteral("VENCIMENTO")).asDate();
        t.valor = q.field(QStringLiteral("VALOR")).isNull() ? 0 : q.field(QStringLiteral("VALOR")).asDouble();
        t.boletoConta = inteiro("BOLETO_CONTA");
        t.boletoNumero = inteiro("BOLETO_NUMERO");
        t.protestar = texto("PROTESTAR");
        t.nome = texto("NOME");
        t.email = texto("EMAIL");
        t.cnpjCpf = texto("CNPJ_CPF");
        t.endereco = texto("ENDERECO");
        t.numeroEndereco = texto("NUMERO_ENDERECO");
        t.complemento = texto("COMPLEMENTO");
        t.bairro = texto("BAIRRO");
        t.cep = texto("CEP");
        t.cidade = texto("CIDADE");
        t.estado = texto("ESTADO");
        t.numeroNota = texto("NUMERO_NOTA");
        titulos << t;
    }
    return titulos;
}

QVariantMap ContaBoleto(db::Transaction& tr, int empresa, int conta)
{
    db::Query q(tr, QStringLiteral("SELECT * FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), conta);
    q.open();
    QVariantMap r;
    if (!q.isEmpty())
        for (int i = 0; i < q.fieldCount(); ++i)
            r.insert(q.field(i).name(), q.field(i).value());
    return r;
}

TEspecieDocumento EspecieDocumentoBoleto(const QString& texto)
{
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

bool BancoBoletoAtendido(int banco)
{
    return banco == 1 || banco == 85 || banco == 104 || banco == 237 || banco == 341 || banco == 399 || banco == 748;
}

bool PreencherTituloBoleto(TvqTitulo& t, const TituloBoletoDocumento& titulo, const QVariantMap& conta,
                           const QString& emailEmpresa, qint64 numeroSequencia, bool gerarProtesto)
{
    const auto texto = [&conta](const char* c) { return conta.value(QString::fromLatin1(c)).toString(); };
    const auto inteiro = [&conta](const char* c) { return conta.value(QString::fromLatin1(c)).toInt(); };
    const auto valor = [&conta](const char* c) { return conta.value(QString::fromLatin1(c)).toDouble(); };
    const auto zeros = [](const QString& s, int n) { return CompletarZerosEsquerda(s, n); };
    const int banco = inteiro("BANCO_BOLETO");
    const QString numero = QString::number(numeroSequencia);

    t.EspecieDocumento = EspecieDocumentoBoleto(texto("TIPO_DOCUMENTO_BOLETO"));
    t.AceiteDocumento = texto("TITULO_ACEITO_BOLETO") == QLatin1String("Sim") ? adSim : adNao;
    const bool comNota = titulo.documento == QLatin1String("CI") && !titulo.numeroNota.trimmed().isEmpty();
    t.NumeroDocumento = titulo.documento + QLatin1Char(' ') +
                        (comNota ? titulo.numeroNota : QString::number(titulo.numero)) + QLatin1Char('-') +
                        QString::number(titulo.seq);
    t.Cedente.ContaBancaria.Banco.SetCodigo(QString::number(banco));
    t.Cedente.TipoInscricao =
        texto("INSCRICAO_BOLETO") == QLatin1String("Pessoa Fisica") ? tiPessoaFisica : tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = ExtrairDigitos(texto("CNPJ_CPF_BOLETO"));
    t.Cedente.ContaBancaria.CodigoAgencia = texto("CODIGO_AGENCIA_BOLETO");
    t.Cedente.ContaBancaria.DigitoAgencia = texto("DIGITO_AGENCIA_BOLETO");
    t.Cedente.ContaBancaria.NumeroConta = texto("NUMERO_CONTA_BOLETO");
    t.Cedente.ContaBancaria.DigitoConta = texto("DIGITO_CONTA_BOLETO");
    t.LocalPagamento = texto("LOCAL_BOLETO");
    t.SeuNumero = QString::number(titulo.numero) + zeros(QString::number(titulo.seq), 2);
    t.Carteira = zeros(texto("CARTEIRA_BOLETO"), 2);
    t.DataDocumento = titulo.emissao;
    bool protesto = false;
    if (inteiro("PROTESTAR_DIAS_BOLETO") > 0 && gerarProtesto) {
        t.NegativarProtesto = texto("NEGATIVAR_BOLETO");
        t.DataProtesto = titulo.vencimento.addDays(inteiro("PROTESTAR_DIAS_BOLETO"));
        protesto = true;
    }
    if (inteiro("ABATIMENTO_DIAS_BOLETO") > 0) {
        t.DataAbatimento = titulo.vencimento.addDays(inteiro("ABATIMENTO_DIAS_BOLETO"));
        t.ValorAbatimento = valor("ABATIMENTO_VALOR_BOLETO");
    }
    if (inteiro("DESCONTO_DIAS_BOLETO") > 0) {
        t.DataDesconto = titulo.vencimento.addDays(inteiro("DESCONTO_DIAS_BOLETO"));
        t.ValorDesconto = valor("DESCONTO_VALOR_BOLETO");
    }
    t.ImprimeValorMoraJuros = texto("NAO_LISTAR_VALOR_JUROS_BOLETO") != QLatin1String("2");
    if (inteiro("JUROS_DIAS_BOLETO") > 0) {
        t.TipoMoraJuros = texto("JUROS_PERIODO_BOLETO");
        t.PercentualMoraJuros = valor("JUROS_VALOR_BOLETO");
        t.ValorMoraJuros = titulo.valor * valor("JUROS_VALOR_BOLETO") / 100;
        if (banco != 1 && banco != 85)
            t.DataMoraJuros = titulo.vencimento.addDays(inteiro("JUROS_DIAS_BOLETO"));
    }
    t.ImprimeValorMulta = texto("NAO_LISTAR_VALOR_MULTA_BOLETO") != QLatin1String("2");
    t.PercentualMulta = valor("MULTA_VALOR_BOLETO");
    t.ValorMulta = titulo.valor * valor("MULTA_VALOR_BOLETO") / 100;
    t.DataVencimento = titulo.vencimento;
    t.ValorDocumento = titulo.valor;
    t.Sacado.Nome = titulo.nome;
    t.Sacado.Endereco.Rua = titulo.endereco + QStringLiteral(", ") + titulo.numeroEndereco + QStringLiteral(" - ") +
                            titulo.complemento;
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
    t.Instrucoes = texto("INSTRUCOES_BOLETO").split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);

    // The beneficiary, its codes and the nosso número by bank.
    const QString sep = QStringLiteral("  -  ");
    const QString nomeCurto = texto("CEDENTE_BOLETO") + sep + texto("CNPJ_CPF_BOLETO");
    const QString nomeLongo = texto("ENDERECO_BOLETO").isEmpty()
                                  ? nomeCurto
                                  : nomeCurto + sep + texto("ENDERECO_BOLETO") + QStringLiteral(", ") +
                                        texto("NUMERO_ENDERECO_BOLETO") + sep + texto("CIDADE_BOLETO");
    const QString convenio = texto("CONVENIO_BOLETO");
    const bool emails = banco == 1 || banco == 85 || banco == 341 || banco == 399;
    switch (banco) {
    case 1:
    case 341: {
        t.Cedente.Nome = nomeLongo;
        t.Cedente.CodigoCedente = texto("NUMERO_CONTA_BOLETO");
        t.Cedente.DigitoCodigoCedente = texto("DIGITO_CONTA_BOLETO");
        const bool convenio7 = convenio.size() == 7;
        t.Convenio = zeros(convenio, convenio7 ? 7 : 6);
        t.NossoNumero = t.Convenio + zeros(numero, convenio7 ? 10 : 5);
        break;
    }
    case 85:
        t.Cedente.Nome = nomeLongo;
        t.Cedente.CodigoCedente = texto("NUMERO_CONTA_BOLETO");
        t.Cedente.DigitoCodigoCedente = texto("DIGITO_CONTA_BOLETO");
        t.NossoNumero = zeros(texto("NUMERO_CONTA_BOLETO"), 7) + texto("DIGITO_CONTA_BOLETO") + zeros(numero, 9);
        t.Convenio = zeros(convenio, 6);
        t.TipoLayout = texto("LAYOUT_ARQUIVO");
        break;
    case 104:
        t.Cedente.Nome = texto("CEDENTE_BOLETO");
        t.Cedente.CodigoCedente = convenio;
        t.Cedente.DigitoCodigoCedente = texto("DIGITO_CONVENIO_BOLETO");
        t.NossoNumero = numero;
        t.Convenio = zeros(convenio, 5);
        t.TipoLayout = texto("LAYOUT_ARQUIVO").trimmed().isEmpty() ? QStringLiteral("SICOB")
                                                                   : texto("LAYOUT_ARQUIVO").trimmed();
        break;
    case 237:
    case 748:
        t.Cedente.Nome = nomeLongo;
        t.Cedente.CodigoCedente = convenio;
        t.Cedente.DigitoCodigoCedente = texto("DIGITO_CONVENIO_BOLETO");
        t.NossoNumero = zeros(numero, 7);
        t.Convenio = zeros(convenio, 5);
        if (banco == 748)
            t.TipoLayout = texto("LAYOUT_ARQUIVO");
        break;
    case 399:
        t.Cedente.Nome = nomeCurto;
        t.Cedente.CodigoCedente = zeros(texto("NUMERO_CONTA_BOLETO"), 5);
        t.Cedente.DigitoCodigoCedente = texto("DIGITO_CONTA_BOLETO");
        t.NossoNumero = zeros(numero, 5);
        t.Convenio = zeros(convenio, 5);
        break;
    default:
        break;
    }
    if (emails) {
        t.Cedente.Endereco.EMail = emailEmpresa;
        t.Sacado.Endereco.EMail = titulo.email;
    }
    return protesto;
}

namespace {

// The account of the run: the first title's, else the company's only one.
int contaEmissaoBoleto(db::Transaction& tr, const QList<TituloBoletoDocumento>& titulos)
{
    if (titulos.first().boletoConta >= 1)
        return titulos.first().boletoConta;
    db::Query q(tr, QStringLiteral("SELECT CADASTRO FROM CONTA WHERE EMPRESA = :EMPRESA "
                                   "AND GERA_BOLETO_BANCARIO = '2' ORDER BY CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.open();
    if (q.isEmpty())
        return 0;
    const int conta = q.field(0).asInt();
    q.next();
    return q.eof() ? conta : 0;
}

void gravarBoletoTitulo(const TituloBoletoDocumento& titulo, int conta, qint64 numero, bool protesto)
{
    db::Transaction tr(dm->Interbase);
    tr.start();
    db::Query q(tr, QStringLiteral("UPDATE RECEBER SET BOLETO_NUMERO = :BOLETO_NUMERO, BOLETO_CONTA = :BOLETO_CONTA, "
                                   "BOLETO_STATUS = 'Pendente', PROTESTAR = :PROTESTAR WHERE EMPRESA = :EMPRESA "
                                   "AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO "
                                   "AND SERIE = :SERIE AND SEQ = :SEQ"));
    q.setInt64(QStringLiteral("BOLETO_NUMERO"), numero);
    q.setInt(QStringLiteral("BOLETO_CONTA"), conta);
    q.setString(QStringLiteral("PROTESTAR"), protesto ? QStringLiteral("2") : QStringLiteral("1"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setString(QStringLiteral("DOCUMENTO"), titulo.documento);
    q.setInt(QStringLiteral("CLIENTE"), titulo.cliente);
    q.setInt(QStringLiteral("NUMERO"), titulo.numero);
    q.setInt(QStringLiteral("SERIE"), titulo.serie);
    q.setInt(QStringLiteral("SEQ"), titulo.seq);
    q.execute();
    tr.commit();
}

} // namespace

int EmitirBoletosDocumento(QWidget* pai)
{
    AbrirParametrosEmpresa();
    QList<TituloBoletoDocumento> titulos;
    QVariantMap conta;
    int codigoConta = 0;
    {
        db::Transaction tr(dm->Interbase);
        tr.start();
        titulos = TitulosBoletoDocumento(tr, EmpresaAtual, TipoDocumento, SerieDocumento.toInt(), NumeroDocumento);
        if (!titulos.isEmpty()) {
            codigoConta = contaEmissaoBoleto(tr, titulos);
            conta = ContaBoleto(tr, EmpresaAtual, codigoConta);
        }
        tr.rollback();
    }
    if (titulos.isEmpty()) {
        MensagemAtencao(QStringLiteral("Nenhum Título do Cliente está Configurado para a Emissão dos Boletos.\n"
                                       "Verifique a Instrução de Cobrança do Título se o mesmo está Configurado para "
                                       "Emitir o Boleto Bancário."));
        return 0;
    }
    if (conta.isEmpty()) {
        MensagemAtencao(QStringLiteral("Conta não informada. Verifique a sua seleção..."));
        return 0;
    }
    if (conta.value(QStringLiteral("GERA_BOLETO_BANCARIO")).toString() != QLatin1String("2")) {
        MensagemAtencao(
            QStringLiteral("A Conta selecionada não está configurada para gerar boletos bancários. Verifique..."));
        return 0;
    }
    const int banco = conta.value(QStringLiteral("BANCO_BOLETO")).toInt();
    if (!BancoBoletoAtendido(banco)) {
        MensagemAtencao(QStringLiteral("Banco não configurado. Verifique!"));
        return 0;
    }
    const QString pasta = QDir(PastaServidor).filePath(QStringLiteral("Boleto"));
    const int destino = PerguntarDestinoRelatorio(false, true, pai);
    if (destino == 4 && !QDir().mkpath(pasta)) {
        MensagemAtencao(QStringLiteral("O Sistema não Conseguiu Criar a Pasta \" %1 \"").arg(pasta));
        return 0;
    }
    const bool gerarProtesto = titulos.first().boletoConta >= 1 ? titulos.first().protestar == QLatin1String("2") : true;
    const QString emailEmpresa = ParsisEmpresaAtual().valor(QStringLiteral("EMAIL")).toString();
    const ConfiguracaoBoleto configuracao;
    TvqTitulo vqTitulo;
    vqTitulo.EspecieDocumento = edDuplicataMercantil;
    vqTitulo.Cedente.TipoInscricao = tiPessoaJuridica;
    bool protestoRun = false;
    int emitidos = 0;
    for (const TituloBoletoDocumento& titulo : titulos) {
        const qint64 numero =
            titulo.boletoNumero >= 1 ? titulo.boletoNumero : ProximoNumeroBoleto(dm->Interbase, EmpresaAtual, codigoConta);
        if (PreencherTituloBoleto(vqTitulo, titulo, conta, emailEmpresa, numero, gerarProtesto))
            protestoRun = true;
        vqTitulo.DataProcessamento = HojeEstacao();
        switch (destino) {
        case 1:
            VisualizarBoleto(vqTitulo, configuracao, HojeEstacao(), pai);
            ++emitidos;
            break;
        case 2:
        case 3:
            if (ImprimirBoleto(vqTitulo, configuracao, HojeEstacao(), true, pai))
                ++emitidos;
            break;
        case 4:
            SalvarBoleto(vqTitulo, configuracao, HojeEstacao(), pasta,
                         QStringLiteral("Boleto_%1.pdf").arg(titulo.seq, 2, 10, QLatin1Char('0')));
            ++emitidos;
            break;
        default:
            break;
        }
        if (numero != titulo.boletoNumero || codigoConta != titulo.boletoConta)
            gravarBoletoTitulo(titulo, codigoConta, numero, protestoRun);
    }
    report::closeAllPreviews();
    return emitidos;
}
