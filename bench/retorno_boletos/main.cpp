// A bank's return file of 10,000 details, first read, recognised and turned
// into boleto numbers (Bradesco CNAB 400 and Banco do Brasil CNAB 240)
// against a bare loop that reads the same file, decodes it from Windows-1252
// and splits it into lines (target: at most 3 times); then the Bradesco file
// imported (accounts, reading and the titles found) in a company of 200,000
// receivable titles against one of 2,000 (target: at most 1.5 times). Each
// company has the same 2,000 boletos on its Bradesco account; the file names
// them and 8,000 boletos of no title. Exits with 1 when a target is missed.
#include "collection/baixa_retorno.h"
#include "collection/retorno_boleto.h"
#include "collection_engine/vqCob001.h"
#include "collection_engine/vqCob237.h"
#include "platform/db/transaction.h"
#include "platform/os/cp1252.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "services/udm.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kDetalhes = 10000;
constexpr int kTitulos = 2000;

QByteArray registro(int tamanho, std::initializer_list<std::pair<int, QByteArray>> campos)
{
    QByteArray linha(tamanho, ' ');
    for (const auto& [posicao, texto] : campos)
        linha.replace(posicao - 1, texto.size(), texto);
    return linha;
}
QByteArray num(qint64 n, int largura) { return QByteArray::number(n).rightJustified(largura, '0'); }
QByteArray zeros(int n) { return QByteArray(n, '0'); }

// Bradesco CNAB 400: header, kDetalhes liquidations (boletos 1..kDetalhes),
// trailer.
QByteArray arquivo237()
{
    QByteArray c;
    const auto mais = [&c](QByteArray l, int seq) {
        l.replace(394, 6, num(seq, 6));
        c += l + "\r\n";
    };
    mais(registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "00000000000004455667"}, {47, "MALHARIA"},
                        {77, "237BRADESCO"}, {95, "061025"}, {101, "01600000"}, {109, "00042"}, {380, "071025"}}),
         1);
    for (int i = 1; i <= kDetalhes; ++i)
        mais(registro(400, {{1, "1"}, {2, "02"}, {4, "12345678000195"}, {18, "000"}, {21, "0"}, {22, "009"},
                            {25, "01234"}, {30, "0067890"}, {37, "1"}, {38, "TITULO"}, {63, zeros(8)},
                            {71, num(i, 11)}, {82, "P"}, {83, zeros(22)}, {106, "00"}, {108, "9"}, {109, "06"},
                            {111, "061025"}, {117, "NF"}, {127, zeros(20)}, {147, "011125"}, {153, num(10000, 13)},
                            {166, "237"}, {169, "01234"}, {176, num(150, 13)}, {189, zeros(13)}, {202, zeros(13)},
                            {215, zeros(13)}, {228, zeros(13)}, {241, zeros(13)}, {254, num(10000, 13)},
                            {267, zeros(13)}, {280, zeros(13)}, {296, "071025"}, {302, "000"},
                            {319, "0000000000"}}),
             i + 1);
    mais(registro(400, {{1, "9201"}, {5, "237"}, {18, num(kDetalhes, 8)}, {26, num(10000LL * kDetalhes, 14)},
                        {40, "00000042"}, {58, "00000"}, {63, zeros(12)}, {75, zeros(12)}, {87, "00000"},
                        {92, zeros(12)}, {104, "00000"}, {109, zeros(12)}, {121, "00000"}, {126, zeros(12)},
                        {138, "00000"}, {143, zeros(12)}, {155, "00000"}, {160, zeros(12)}, {172, "00000"},
                        {177, zeros(12)}, {363, zeros(15)}, {378, zeros(8)}}),
         kDetalhes + 2);
    return c;
}

// Banco do Brasil CNAB 240 (convênio of six digits): a batch of kDetalhes
// T/U pairs.
QByteArray arquivo001()
{
    QByteArray c;
    const auto mais = [&c](const QByteArray& l) { c += l + "\r\n"; };
    mais(registro(240, {{1, "00100000"}, {18, "2"}, {19, "12345678000199"}, {33, "000123456"}, {53, "01234"},
                        {58, "5"}, {59, "000000067890"}, {71, "1"}, {73, "MALHARIA"}, {103, "BANCO"}, {143, "2"},
                        {144, "06102025"}, {152, "101500"}, {158, "000042"}, {164, "084"}}));
    mais(registro(240, {{1, "00100011T01  045"}, {18, "2"}, {19, "012345678000199"}, {184, "00000042"},
                        {192, "06102025"}, {200, "00000000"}}));
    for (int i = 1; i <= kDetalhes; ++i) {
        mais(registro(240, {{1, "00100013"}, {9, num(2 * i - 1, 5)}, {14, "T"}, {16, "06"}, {18, "01234"},
                            {23, "5"}, {24, "000000067890"}, {36, "1 "}, {38, "123456" + num(i, 5)}, {58, "1"},
                            {59, "NF" + QByteArray::number(i)}, {74, "01112025"}, {82, num(10000, 15)},
                            {97, "001"}, {100, "012345"}, {131, "09"}, {133, "1"}, {134, num(i, 15)},
                            {149, "PAGADOR"}, {189, "0000000000"}, {199, num(150, 15)}, {214, "00"}}));
        mais(registro(240, {{1, "00100013"}, {9, num(2 * i, 5)}, {14, "U"}, {16, "06"}, {18, zeros(15)},
                            {33, zeros(15)}, {48, zeros(15)}, {63, zeros(15)}, {78, num(10000, 15)},
                            {93, num(9850, 15)}, {108, zeros(15)}, {123, zeros(15)}, {138, "06102025"},
                            {146, "07102025"}, {154, "0000"}, {158, "00000000"}, {166, zeros(15)}}));
    }
    mais(registro(240, {{1, "00100015"}, {18, num(2 * kDetalhes + 2, 6)}, {24, zeros(92)}}));
    mais(registro(240, {{1, "00199999"}, {18, "000001"}, {24, num(2 * kDetalhes + 4, 6)}, {30, "000000"}}));
    return c;
}

QStringList linhas(const QString& nome)
{
    QFile f(nome);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    QStringList l = os::fromCp1252(f.readAll()).split(u'\n');
    for (QString& x : l)
        if (x.endsWith(u'\r'))
            x.chop(1);
    while (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// The bare loop, and the reading up to the boleto numbers; ms of one pass.
double base(const QString& nome)
{
    QElapsedTimer t;
    t.start();
    const QStringList l = linhas(nome);
    if (l.size() < kDetalhes)
        std::abort();
    return t.nsecsElapsed() / 1e6;
}
double leitura(const QString& nome, TvqBancoClasse& leitor, int banco, const QVariantMap& conta)
{
    QElapsedTimer t;
    t.start();
    const QStringList l = linhas(nome);
    const LeituraCabecalhoRetorno cab = LerCabecalhoRetorno(l);
    if (!cab.erro.isEmpty())
        std::abort();
    TvqCobranca c;
    leitor.LerRetorno(c, l);
    int numeros = 0;
    for (int i = 0; i < c.Titulos.Count(); ++i)
        numeros += NumeroBoletoDoNossoNumero(banco, conta, c.Titulos.ObterTitulo(i).NossoNumero).has_value();
    if (numeros != kDetalhes)
        std::abort();
    return t.nsecsElapsed() / 1e6;
}
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString empresa(int codigo, int outros)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'EMPRESA %1');
  INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, GERA_BOLETO_BANCARIO, BANCO_BOLETO, CODIGO_AGENCIA_BOLETO,
    DIGITO_AGENCIA_BOLETO, NUMERO_CONTA_BOLETO, DIGITO_CONTA_BOLETO, CARTEIRA_BOLETO, CONVENIO_BOLETO)
  VALUES (%1, 1, 'BRADESCO', '2', 237, 1234, 5, 67890, '1', 9, 4455667);
  INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, GERA_BOLETO_BANCARIO, BANCO_BOLETO, CODIGO_AGENCIA_BOLETO,
    DIGITO_AGENCIA_BOLETO, NUMERO_CONTA_BOLETO, DIGITO_CONTA_BOLETO, CARTEIRA_BOLETO, CONVENIO_BOLETO)
  VALUES (%1, 2, 'OUTRO BANCO', '2', 237, 4321, 5, 11111, '1', 9, 1);
  WHILE (I <= 200) DO BEGIN
    INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (%1, :I, 'CLIENTE ' || :I);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %3) DO BEGIN
    INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO,
      BOLETO_CONTA, BOLETO_NUMERO, BOLETO_STATUS)
    VALUES (%1, 'NF', MOD(:I, 200) + 1, :I, 1, 1, CURRENT_DATE, DATEADD(30 DAY TO CURRENT_DATE), 100, 100, 1, :I,
      'Enviado');
    I = I + 1;
  END
  -- The rest: boletos of another account with the same numbers, and titles without boleto.
  WHILE (I <= %3 + %2) DO BEGIN
    INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO,
      BOLETO_CONTA, BOLETO_NUMERO)
    VALUES (%1, 'NF', MOD(:I, 200) + 1, :I, 1, 1, DATEADD(-MOD(:I, 1097) DAY TO CURRENT_DATE),
      DATEADD(30 - MOD(:I, 1097) DAY TO CURRENT_DATE), 10 + MOD(:I, 1000), IIF(MOD(:I, 10) = 0, 10, 0),
      IIF(MOD(:I, 2) = 0, 2, NULL), IIF(MOD(:I, 2) = 0, MOD(:I, 20000) + 1, NULL));
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(codigo).arg(outros).arg(kTitulos);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    QTemporaryDir dir;
    const QString f237 = dir.filePath("retorno237.ret"), f001 = dir.filePath("retorno001.ret");
    for (const auto& [nome, conteudo] : {std::pair{f237, arquivo237()}, std::pair{f001, arquivo001()}}) {
        QFile f(nome);
        if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size())
            std::abort();
    }

    const QVariantMap conta237{{"BANCO_BOLETO", 237}, {"CONVENIO_BOLETO", "4455667"}, {"CARTEIRA_BOLETO", "9"}};
    const QVariantMap conta001{{"BANCO_BOLETO", 1}, {"CONVENIO_BOLETO", "123456"}, {"CARTEIRA_BOLETO", "17"}};
    TvqBanco237 b237;
    TvqBanco001 b001;
    // The bare loop and the reading take turns, so a busy machine weighs on
    // both alike; after a pass to warm the caches, the medians of 9 passes.
    std::vector<double> tempos[4];
    for (int passo = 0; passo < 10; ++passo) {
        const double medidas[4] = {base(f237), leitura(f237, b237, 237, conta237), base(f001),
                                   leitura(f001, b001, 1, conta001)};
        for (int k = 0; passo > 0 && k < 4; ++k)
            tempos[k].push_back(medidas[k]);
    }
    const double base237 = mediana(tempos[0]), ler237 = mediana(tempos[1]);
    const double base001 = mediana(tempos[2]), ler001 = mediana(tempos[3]);
    const double razao[2] = {ler237 / base237, ler001 / base001};
    std::printf("reading %d details, medians of 9: 237 CNAB 400 %.1f ms against %.1f ms (ratio %.2f), 001 CNAB 240 "
                "%.1f ms against %.1f ms (ratio %.2f); target <= 3\n",
                kDetalhes, ler237, base237, razao[0], ler001, base001, razao[1]);
    std::fflush(stdout);
    // "--leitura": the reading only (for a profiler).
    if (argc > 1 && std::strcmp(argv[1], "--leitura") == 0)
        return razao[0] <= 3 && razao[1] <= 3 ? 0 : 1;

    std::printf("creating 200,000 and 2,000 receivable titles in %s ...\n", qPrintable(dir.path()));
    const QString caminho = benchsupport::CriarBancoSistema(
        dir, QStringLiteral("bench_retorno_boletos.fdb"),
        {{QStringLiteral("grande"), empresa(1, 198000)}, {QStringLiteral("pequena"), empresa(2, 0)}});
    db::Database banco;
    banco.attach(caminho, {QStringLiteral("SYSDBA"), {}, {}});
    Tdm modulo(banco);
    dm = &modulo;
    QFile f(f237);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray conteudo = f.readAll();
    double ms[2] = {0, 0};
    const char* nomes[2] = {"2,000 titles", "200,000 titles"};
    for (int passo = 0; passo < 2; ++passo)
        for (const int qual : {0, 1}) {
            EmpresaAtual = qual == 0 ? 2 : 1;
            AbrirParametrosEmpresa();
            QElapsedTimer relogio;
            relogio.start();
            db::Transaction tr(banco, db::readCommitted());
            const ImportacaoRetorno i = ImportarRetorno(tr, f237, conteudo);
            tr.commit();
            ms[qual] = relogio.nsecsElapsed() / 1e6;
            if (!i.erro.isEmpty() || i.listados() != kTitulos) {
                std::printf("unexpected import: %s, %d listed\n", qPrintable(i.erro), i.listados());
                return 2;
            }
            if (passo == 1)
                std::printf("%s: %d details, %d titles listed, %.1f ms\n", nomes[qual], kDetalhes, i.listados(),
                            ms[qual]);
        }
    const double empresas = ms[1] / ms[0];
    std::printf("\nreading ratios %.2f (237) and %.2f (001), target <= 3; companies ratio %.2f, target <= 1.50\n",
                razao[0], razao[1], empresas);
    dm = nullptr;
    return razao[0] <= 3 && razao[1] <= 3 && empresas <= 1.5 ? 0 : 1;
}
