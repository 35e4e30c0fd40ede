// The customer lookup over a company of 200,000 customers against one of
// 2,000 in the same table: opening at the customer chosen last, a typed
// search in each order (an exact CNPJ/CPF included), then scrolling down and
// back up across window boundaries. The window reads only the rows it shows,
// so the large company should cost about what the small one does. Prints
// both and the ratio; the contains ("*") searches read every row of the
// company and are printed apart, without a target.
#include "parties/ucons_cliente.h"
#include "services/globais.h"

#include "bench/support/comparacao_empresas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

QString gPath;
double gMs[2] = {0, 0};
double gContem[2] = {0, 0};
const int gEmpresa[2] = {2, 1};

// Names, trade names and cities varied; CNPJs in their mask; one in ten
// inactive, one in twenty blocked for sale. Each row carries its SPED
// participant code, as an import does, so the insert trigger draws none.
QString clientes(int empresa, int linhas)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE N VARCHAR(14);
BEGIN
  WHILE (I <= %2) DO BEGIN
    N = LPAD(MOD(:I * 7919, 100000000), 8, '0') || '000199';
    INSERT INTO CLIENTE (EMPRESA, CADASTRO, PARTICIPANTE_SPED_FISCAL, NOME, FANTASIA, CNPJ_CPF, FONE, CIDADE, INATIVO,
      BLOQUEAR_VENDA)
    VALUES (%1, :I, :I, 'CLIENTE ' || MOD(:I * 7919, %2) || ' COMERCIO LTDA', 'FANT ' || MOD(:I * 31, %2),
      SUBSTRING(:N FROM 1 FOR 2) || '.' || SUBSTRING(:N FROM 3 FOR 3) || '.' || SUBSTRING(:N FROM 6 FOR 3) || '/' ||
      SUBSTRING(:N FROM 9 FOR 4) || '-' || SUBSTRING(:N FROM 13 FOR 2),
      '(047)3333-0000', 'CIDADE ' || MOD(:I, 397),
      IIF(MOD(:I, 10) = 0, '2', IIF(MOD(:I, 10) = 1, NULL, '1')), IIF(MOD(:I, 20) = 3, '2', '1'));
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(linhas);
}

// A CNPJ of the company, as the prompt hands it.
QString cnpjDe(int i)
{
    const QString n = QStringLiteral("%1").arg((static_cast<qlonglong>(i) * 7919) % 100000000, 8, 10, QLatin1Char('0')) +
                      QStringLiteral("000199");
    return n.mid(0, 2) + '.' + n.mid(2, 3) + '.' + n.mid(5, 3) + '/' + n.mid(8, 4) + '-' + n.mid(12, 2);
}

void BM_Consulta(benchmark::State& state)
{
    const int qual = static_cast<int>(state.range(0));
    db::Database banco;
    banco.attach(gPath, {QStringLiteral("SYSDBA"), {}, {}});
    EmpresaAtual = gEmpresa[qual];
    double total = 0, contem = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        JanelaConsulta j(banco, Tfrmcons_cliente::declaracao());
        // Opening at the customer chosen last, by name.
        j.definirOrdem(0);
        j.listar(QStringLiteral("CLIENTE 1500"));
        benchmark::DoNotOptimize(j.codigoAtual());
        j.definirOrdem(-1);
        j.listar(QStringLiteral("1500"));
        j.definirOrdem(1);
        j.listar(QStringLiteral("FANT 7"));
        j.definirOrdem(2);
        j.listar(QStringLiteral("CIDADE 20"));
        j.definirOrdem(3);
        j.listar(cnpjDe(1234));
        benchmark::DoNotOptimize(j.rowCount());
        // Scrolling from a name with rows enough on both sides in the small
        // company too (some 550 before it), so both read the same windows:
        // from "CLIENTE 9" the small company's list ended after one window
        // and its later moves read nothing.
        j.definirOrdem(0);
        j.listar(QStringLiteral("CLIENTE 15"));
        for (int i = 0; i < 5; ++i) {
            j.setCurrentRow(j.rowCount() - 1);
            j.descer();
        }
        for (int i = 0; i < 10; ++i)
            j.subir();
        benchmark::DoNotOptimize(j.codigoAtual());
        const auto t1 = std::chrono::steady_clock::now();
        j.listar(QStringLiteral("*COMERCIO 12"));
        j.definirOrdem(2);
        j.listar(QStringLiteral("*DADE 39"));
        benchmark::DoNotOptimize(j.rowCount());
        const auto t2 = std::chrono::steady_clock::now();
        total += std::chrono::duration<double, std::milli>(t1 - t0).count();
        contem += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    gMs[qual] = total / static_cast<double>(state.iterations());
    gContem[qual] = contem / static_cast<double>(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    gPath = benchsupport::CriarBancoAnunciado(
        dir, QStringLiteral("bench_lookup_cliente.fdb"),
        QStringLiteral("200,000 and 2,000 customers"),
        {{QStringLiteral("grande"), clientes(gEmpresa[1], 200000)},
         {QStringLiteral("pequena"), clientes(gEmpresa[0], 2000)}});

    benchsupport::CompararDuasEmpresas(argc, argv, "Clientes", BM_Consulta, 10,
                                       gMs, "2,000 customers", "200,000 customers");
    std::printf("contains searches (no target): 2,000 customers %.2f ms, 200,000 customers %.2f ms\n", gContem[0],
                gContem[1]);
    return 0;
}
