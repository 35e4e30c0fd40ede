// Return files read into titles by the CNAB 400 readers of banks 021, 033,
// 275, 291, 320, 353, 389, 394, 409, 422, 479 and 745.
#include "collection_engine/vqBancoClasse.h"

#include "fixtura_cobranca.h"

#include <algorithm>
#include <memory>

namespace retorno400b {

using fixtura::Montar;

// The bank's class, as the engine finds it by its code.
std::unique_ptr<TvqBancoClasse> banco(const char* codigo)
{
    auto b = CriarClasseBanco(NomeClasseBanco(codigo));
    EXPECT_TRUE(b) << codigo;
    return b;
}

// Reads through the bank's LerRetorno; the message of a refusal, or empty.
QString ler(const char* codigo, TvqCobranca& c, const QStringList& linhas)
{
    try {
        EXPECT_TRUE(banco(codigo)->LerRetorno(c, linhas));
    } catch (const EvqCobranca& e) {
        return e.Mensagem();
    }
    return {};
}

enum class Onde { Nenhum, Motivo, Descricao };

struct Leitor {
    const char* banco;
    int numeroDe; // NumeroArquivo in the header; 0 when the bank does not read it
    int nossoNumeroDe;
    const char* nossoNumero;
    // A refused title: its occurrence, its reason at `motivoDe` and the text
    // the bank gives it (in MotivoRejeicaoComando or in its description).
    const char* recusa;
    TTipoOcorrencia tipoRecusa;
    int motivoDe;
    const char* motivo;
    Onde onde;
    const char* textoMotivo;
    // An accepted title.
    const char* aceite;
    TTipoOcorrencia tipoAceite;
    // The refusal of a CNAB 240 file ("%1" is the file's name).
    const char* mensagem240;
};

const char* const kDiferenteDe400 = "Tamanho de registro diferente de 400 bytes. Tamanho = 240 bytes";
// Banks without a CNAB 240 reader say so, never read such a file as empty.
#define SEM_LEITOR_240(nome) "A leitura de arquivo de retorno para o " nome " não está está disponível para o layout laCNAB240"
const char* const kNaoERetorno = "%1 não é um arquivo de retorno de cobrança";

const Leitor kLeitores[] = {
    {"291", 389, 139, "00000123", "03", toRetornoRegistroRecusado, 299, "06  14    ", Onde::Motivo, "14-CEP inválido",
     "02", toRetornoRegistroConfirmado, SEM_LEITOR_240("BCN")},
    {"320", 109, 63, "00000123", "99", toRetornoRegistroRecusado, 135, "13", Onde::Descricao,
     "13-Cep não cadastrado - não atendido", "21", toRetornoLiquidado, kDiferenteDe400},
    {"394", 109, 63, "00000000000123", "99", toRetornoRegistroRecusado, 302, "NOME DO SACADO INVALIDO", Onde::Descricao,
     "NOME DO SACADO INVALIDO", "21", toRetornoLiquidado, kDiferenteDe400},
    {"409", 392, 63, "0000000123", "99", toRetornoRegistroRecusado, 380, "08", Onde::Descricao,
     "08-Nosso número inválido", "21", toRetornoLiquidado, kDiferenteDe400},
    {"745", 0, 65, "000000000123", "99", toRetornoRegistroRecusado, 302, "2227", Onde::Motivo,
     "22-Número bancário inválido (pos 63) 27-Data de vencimento inválida (pos 121) ", "21", toRetornoLiquidado,
     SEM_LEITOR_240("CITIBANK")},
    {"422", 392, 63, "000000123", "99", toRetornoRegistroRecusado, 105, "011", Onde::Motivo,
     "011-NOSSO NÚMERO FORA DA FAIXA", "21", toRetornoLiquidado, SEM_LEITOR_240("Banco Safra")},
    {"353", 392, 63, "00000123", "99", toRetornoRegistroRecusado, 0, "", Onde::Nenhum, "", "21", toRetornoLiquidado,
     kDiferenteDe400},
    {"479", 391, 63, "000000123", "03", toRetornoRegistroRecusado, 0, "", Onde::Nenhum, "", "02",
     toRetornoRegistroConfirmado, kNaoERetorno},
    // These details carry no occurrence.
    {"021", 101, 63, "00000123", "03", toRetornoOutrasOcorrencias, 0, "", Onde::Nenhum, "", "02",
     toRetornoOutrasOcorrencias, kNaoERetorno},
    {"275", 109, 45, "000000000000123", "03", toRetornoOutrasOcorrencias, 0, "", Onde::Nenhum, "", "02",
     toRetornoOutrasOcorrencias, kDiferenteDe400},
    {"389", 390, 67, "0000000123", "03", toRetornoOutrasOcorrencias, 0, "", Onde::Nenhum, "", "02",
     toRetornoOutrasOcorrencias, kNaoERetorno},
};

// The file number as the bank writes it: digits over its field's whole width.
QString numeroArquivo(const Leitor& b)
{
    const struct {
        const char* banco;
        int fim;
    } fins[] = {{"021", 107}, {"275", 116}, {"320", 115}, {"394", 114}};
    int fim = 394;
    for (const auto& f : fins)
        if (QByteArray(b.banco) == f.banco)
            fim = f.fim;
    return QStringLiteral("42").rightJustified(fim - b.numeroDe + 1, u'0');
}

QString header(const Leitor& b, const QString& data = "150370")
{
    return Montar(400, {{1, "02RETORNO01COBRANCA"}, {30, "00445566"}, {47, "CONFECCOES LIDER LTDA"}, {77, b.banco},
                        {95, data}, {b.numeroDe > 0 ? b.numeroDe : 400, b.numeroDe > 0 ? numeroArquivo(b) : " "}});
}

// A detail with the occurrence, the reason, the date in 111-116, the value in
// 153-165 and a rebate (a discount at bank 479) in 228-240.
QString detalhe(const Leitor& b, const QString& ocorrencia, const QString& motivo, const QString& data,
                const QString& abatimento, const QString& valor = "0000000015025")
{
    return Montar(400, {{1, "102"}, {4, "12345678000199"}, {b.nossoNumeroDe, b.nossoNumero}, {109, ocorrencia},
                        {111, data}, {153, valor}, {228, abatimento}, {b.motivoDe > 0 ? b.motivoDe : 400, motivo}});
}

QString motivoDe(const Leitor& b, const TvqTitulo& t)
{
    switch (b.onde) {
    case Onde::Motivo: return t.MotivoRejeicaoComando;
    case Onde::Descricao: return t.DescricaoMotivoRejeicaoComando;
    case Onde::Nenhum: break;
    }
    return t.MotivoRejeicaoComando + t.DescricaoMotivoRejeicaoComando;
}

QStringList arquivo(const Leitor& b)
{
    return fixtura::Numerar({header(b), detalhe(b, b.recusa, b.motivo, "150369", "0000000000500"),
                             detalhe(b, b.aceite, "", "010125", "0000000000000"), Montar(400, {{1, "9"}})});
}

TvqCobranca comTituloAntigo()
{
    TvqCobranca c;
    c.NomeArquivo = "COBRANCA.RET";
    c.Titulos.Adicionar(fixtura::Titulo("237", "999", 1));
    return c;
}

TEST(Retorno400Bancos, RecusadoDepoisAceitoSemHerdarCampos)
{
    for (const Leitor& b : kLeitores) {
        SCOPED_TRACE(b.banco);
        TvqCobranca c = comTituloAntigo();
        ASSERT_EQ(ler(b.banco, c, arquivo(b)), "");
        EXPECT_EQ(c.DataArquivo.date(), QDate(1970, 3, 15));
        if (b.numeroDe > 0)
            EXPECT_EQ(c.NumeroArquivo, 42);
        ASSERT_EQ(c.Titulos.Count(), 2);

        const TvqTitulo& recusado = c.Titulos.ObterTitulo(0);
        EXPECT_EQ(recusado.TipoOcorrencia, b.tipoRecusa);
        EXPECT_EQ(motivoDe(b, recusado), QString::fromUtf8(b.textoMotivo));
        EXPECT_EQ(recusado.NossoNumero, b.nossoNumero);
        EXPECT_EQ(recusado.DataOcorrencia, QDate(2069, 3, 15));
        EXPECT_DOUBLE_EQ(recusado.ValorDocumento, 150.25);
        EXPECT_DOUBLE_EQ(recusado.ValorAbatimento + recusado.ValorDesconto, 5);
        EXPECT_EQ(recusado.Cedente.TipoInscricao, tiPessoaJuridica);
        EXPECT_EQ(recusado.Cedente.NumeroCPFCGC, "12345678000199");
        EXPECT_EQ(recusado.Cedente.Nome, "CONFECCOES LIDER LTDA");
        EXPECT_EQ(recusado.Cedente.ContaBancaria.Banco.Codigo(), b.banco);

        // Nothing of the refused title stays in the accepted one.
        const TvqTitulo& aceito = c.Titulos.ObterTitulo(1);
        EXPECT_EQ(aceito.TipoOcorrencia, b.tipoAceite);
        EXPECT_EQ(aceito.MotivoRejeicaoComando, "");
        EXPECT_EQ(aceito.DescricaoMotivoRejeicaoComando, "");
        EXPECT_DOUBLE_EQ(aceito.ValorAbatimento + aceito.ValorDesconto, 0);
        EXPECT_EQ(aceito.DataOcorrencia, QDate(2025, 1, 1));
    }
}

TEST(Retorno400Bancos, ArquivosRecusadosNaoDeixamTitulos)
{
    for (const Leitor& b : kLeitores) {
        SCOPED_TRACE(b.banco);
        // A value that is not a number, refused with its line and field.
        QStringList malformado = arquivo(b);
        malformado[2] = detalhe(b, b.aceite, "", "010125", "0000000000000", "00001A2015025");
        TvqCobranca c = comTituloAntigo();
        EXPECT_EQ(ler(b.banco, c, malformado),
                  "Linha 3 do arquivo retorno, campo valor do título (posições 153 a 165): \"00001A2015025\" não é um "
                  "número. O arquivo não foi lido");
        EXPECT_EQ(c.Titulos.Count(), 0);

        // A detail cut short: before the amount the reader takes (never read
        // as zero), and before its sequence number (a CNAB 400 record always
        // ends with it, so a shorter one lost its end).
        const struct {
            int fim;
            const char* campo;
        } cortes[] = {{152, "valor do título (posições 153 a 165)"}, {394, "número sequencial (posições 395 a 400)"}};
        for (const auto& corte : cortes) {
            QStringList cortado = arquivo(b);
            cortado[2].truncate(corte.fim);
            c = comTituloAntigo();
            EXPECT_EQ(ler(b.banco, c, cortado),
                      QStringLiteral("Linha 3 do arquivo retorno, campo %1: a linha termina na posição %2 e o campo "
                                     "precisa de dados; o arquivo parece cortado. O arquivo não foi lido")
                          .arg(QString::fromUtf8(corte.campo))
                          .arg(corte.fim));
            EXPECT_EQ(c.Titulos.Count(), 0);
        }

        // Another bank's file.
        QStringList outro = arquivo(b);
        outro[0].replace(76, 3, "999");
        c = comTituloAntigo();
        EXPECT_TRUE(ler(b.banco, c, outro).startsWith(QStringLiteral("Este não é um retorno de cobrança do banco %1 - ")
                                                          .arg(b.banco)));
        EXPECT_EQ(c.Titulos.Count(), 0);

        c = comTituloAntigo();
        EXPECT_EQ(ler(b.banco, c, {}), "O retorno está vazio. Não há dados para processar");
        EXPECT_EQ(c.Titulos.Count(), 0);

        // A CNAB 240 file, of this bank or of another: refused, never read
        // as a file without titles.
        QString mensagem = QString::fromUtf8(b.mensagem240);
        if (mensagem.contains("%1"))
            mensagem = mensagem.arg(c.NomeArquivo);
        for (const QString& deQuem : {QString::fromLatin1(b.banco), QStringLiteral("001")}) {
            c = comTituloAntigo();
            const QStringList cnab240 = {Montar(240, {{1, deQuem + "00000"}, {143, "2"}}),
                                         Montar(240, {{1, deQuem + "00011T01"}}),
                                         Montar(240, {{1, deQuem + "00013"}, {14, "T"}, {16, "06"}}),
                                         Montar(240, {{1, deQuem + "00013"}, {14, "U"}}),
                                         Montar(240, {{1, deQuem + "00015"}, {18, "000004"}}),
                                         Montar(240, {{1, deQuem + "99999"}, {18, "000001000006"}})};
            EXPECT_EQ(ler(b.banco, c, cnab240), mensagem) << deQuem.toStdString();
            EXPECT_EQ(c.Titulos.Count(), 0);
        }
    }
}

TEST(Retorno400Bancos, Banco033NaoLeRetornos)
{
    const Leitor b = {"033", 0, 63, "123", "02", toRetornoRegistroConfirmado, 0, "", Onde::Nenhum, "", "02",
                      toRetornoRegistroConfirmado, ""};
    TvqCobranca c = comTituloAntigo();
    EXPECT_EQ(ler("033", c, arquivo(b)), "Processamento de arquivo retorno não está disponível para o banco 033 - BANESPA");
    EXPECT_EQ(c.Titulos.Count(), 0);
}

// A detail of the given bank with fields at their positions, beside the frame's.
QString detalheCom(std::initializer_list<std::pair<int, QString>> campos)
{
    QString l = Montar(400, {{1, "102"}, {4, "12345678000199"}});
    for (const auto& [posicao, texto] : campos)
        l.replace(posicao - 1, texto.size(), texto);
    return l;
}

QStringList arquivoCom(const char* codigo, std::initializer_list<QString> detalhes)
{
    const Leitor& b = *std::find_if(std::begin(kLeitores), std::end(kLeitores),
                                    [codigo](const Leitor& l) { return QByteArray(l.banco) == codigo; });
    QStringList linhas = {header(b, "010125")};
    for (const QString& d : detalhes)
        linhas.append(d);
    linhas.append(Montar(400, {{1, "9"}}));
    return fixtura::Numerar(linhas);
}

TvqCobranca lido(const char* codigo, const QStringList& linhas)
{
    TvqCobranca c;
    EXPECT_EQ(ler(codigo, c, linhas), "");
    return c;
}

TEST(Retorno400Bancos, Banco291OcorrenciasPelaDescricaoEMotivos)
{
    const struct {
        const char* ocorrencia;
        const char* motivos;
        TTipoOcorrencia tipo;
        const char* descricao;
        const char* motivo;
    } casos[] = {
        {"02", "", toRetornoRegistroConfirmado, "02-Entrada Confirmada", ""},
        {"06", "", toRetornoLiquidado, "06-Liquidação Normal", ""},
        {"08", "", toRetornoLiquidadoEmCartorio, "08-Liquidação em Cartório", ""},
        {"28", "", toRetornoCustasCartorioDistribuidor, "28-Debito de Custas Cartorárias", ""},
        {"33", "", toRetornoDadosAlterados, "33-Confirmação de Pedido de Alteração de  outros dados", ""},
        {"91", "", toRetornoProtestado, "91-Título Protestado", ""},
        {"07", "", toRetornoDadosAlterados, "", ""},
        {"55", "10", toRetornoComandoRecusado, "55-Cancelamento de abatimento rejeitado", "10-Data de emissão inválida"},
        {"03", "1141", toRetornoRegistroRecusado, "03-Entrada Rejeitada", "11-Código de aceite inválido"},
        {"03", "48      49", toRetornoRegistroRecusado, "03-Entrada Rejeitada", "49-Cedente - Conta Garantida - ECC"},
        {"90", "", toRetornoOutrasOcorrencias, "90-Transferência de Carteira", ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.ocorrencia);
        const TvqCobranca c = lido("291", arquivoCom("291", {detalheCom({{38, "SN1"}, {108, "2"}, {109, caso.ocorrencia},
                                                                          {117, "NF1"}, {169, "12345"}, {202, "0000000000350"},
                                                                          {299, caso.motivos}})}));
        ASSERT_EQ(c.Titulos.Count(), 1);
        const TvqTitulo& t = c.Titulos.ObterTitulo(0);
        EXPECT_EQ(t.TipoOcorrencia, caso.tipo);
        EXPECT_EQ(t.OcorrenciaOriginal, caso.ocorrencia);
        EXPECT_EQ(t.DescricaoOcorrenciaOriginal, QString::fromUtf8(caso.descricao));
        EXPECT_EQ(t.MotivoRejeicaoComando, QString::fromUtf8(caso.motivo));
        EXPECT_EQ(t.SeuNumero, "SN1");
        EXPECT_EQ(t.NumeroDocumento, "NF1");
        EXPECT_EQ(t.Carteira, "2");
        EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, "1234");
        EXPECT_EQ(t.Cedente.ContaBancaria.DigitoConta, "5");
        EXPECT_DOUBLE_EQ(t.ValorDespesaCobranca, 3.5);
    }
    // A reason pair that is not two digits is refused with its field.
    TvqCobranca c;
    EXPECT_EQ(ler("291", c, arquivoCom("291", {detalheCom({{109, "03"}, {299, "14 X"}})})),
              "Linha 2 do arquivo retorno, campo motivos da rejeição (posições 299 a 308): \"14 X      \" não é uma "
              "lista de códigos de dois dígitos. O arquivo não foi lido");
}

TEST(Retorno400Bancos, TextosDos394E422)
{
    // Bank 394's texts carry numbers of their own from code 49 on.
    TvqCobranca c = lido("394", arquivoCom("394", {detalheCom({{109, "49"}}), detalheCom({{109, "99"}})}));
    ASSERT_EQ(c.Titulos.Count(), 2);
    EXPECT_EQ(c.Titulos.ObterTitulo(0).DescricaoOcorrenciaOriginal, "47-Pedido de baixa acatado");
    EXPECT_EQ(c.Titulos.ObterTitulo(1).DescricaoOcorrenciaOriginal, "59-Outros");

    // Bank 422's reasons go by their whole value.
    c = lido("422", arquivoCom("422", {detalheCom({{105, "009"}, {109, "40"}}), detalheCom({{105, "100"}}),
                                       detalheCom({{105, "000"}})}));
    ASSERT_EQ(c.Titulos.Count(), 3);
    // (Compared as QString: Qt's comparison with an 8-bit literal misses this one.)
    EXPECT_EQ(c.Titulos.ObterTitulo(0).MotivoRejeicaoComando,
              QString::fromUtf8("009-USO EXCLUSIVO NÃO NUMÉRICO PARA COBRANCA EXPRESS"));
    EXPECT_EQ(c.Titulos.ObterTitulo(0).DescricaoOcorrenciaOriginal, "40-BAIXA DE TÍTULO PROTESTADO");
    EXPECT_EQ(c.Titulos.ObterTitulo(1).MotivoRejeicaoComando, "");
    EXPECT_EQ(c.Titulos.ObterTitulo(2).MotivoRejeicaoComando, "");
}

TEST(Retorno400Bancos, OcorrenciasDo479)
{
    const struct {
        const char* codigo;
        TTipoOcorrencia tipo;
    } casos[] = {
        {"06", toRetornoLiquidado},           {"90", toRetornoBaixado},
        {"32", toRetornoComandoRecusado},     {"29", toRetornoLiquidadoParcialmente},
        {"31", toRetornoJurosDispensados},    {"92", toRetornoBaixaPorProtesto},
        {"05", toRetornoOutrasOcorrencias},
    };
    for (const auto& caso : casos) {
        const TvqCobranca c = lido("479", arquivoCom("479", {detalheCom({{109, caso.codigo}, {286, "020125"},
                                                                          {292, "JOSE DA SILVA"}})}));
        ASSERT_EQ(c.Titulos.Count(), 1);
        const TvqTitulo& t = c.Titulos.ObterTitulo(0);
        EXPECT_EQ(t.TipoOcorrencia, caso.tipo) << caso.codigo;
        EXPECT_EQ(t.OcorrenciaOriginal, ""); // the code itself is not kept
        EXPECT_EQ(t.DataCredito, QDate(2025, 1, 2));
        EXPECT_EQ(t.Sacado.Nome, "JOSE DA SILVA");
        EXPECT_EQ(t.Cedente.CodigoCedente, "00445566");
    }
}

TEST(Retorno400Bancos, LidoDoArquivoGravado)
{
    // Bank 021's return as the file on disk holds it: Windows-1252, CR LF.
    QTemporaryDir dir;
    const QString nome = dir.filePath("banestes.ret");
    GravarArquivoBanco(nome, arquivoCom("021", {detalheCom({{18, "00000678901"}, {38, "SN1"}, {63, "00000123"},
                                                              {176, "0000000000350"}, {189, "0000000000120"},
                                                              {228, "0000000000100"}})}));
    TvqCobranca c;
    c.LayoutArquivo = laCNAB240;
    ASSERT_EQ(ler("021", c, LerArquivoBanco(nome)), "");
    EXPECT_EQ(c.LayoutArquivo, laCNAB240); // this reader leaves it as it was
    ASSERT_EQ(c.Titulos.Count(), 1);
    const TvqTitulo& t = c.Titulos.ObterTitulo(0);
    EXPECT_EQ(t.Cedente.CodigoCedente, "00000678901");
    EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, "00000678901");
    EXPECT_EQ(t.NossoNumero, "00000123");
    EXPECT_DOUBLE_EQ(t.ValorDespesaCobranca, 3.5);
    EXPECT_DOUBLE_EQ(t.ValorOutrasDespesas, 1.2);
    EXPECT_DOUBLE_EQ(t.ValorAbatimento, 1);
}

} // namespace retorno400b
