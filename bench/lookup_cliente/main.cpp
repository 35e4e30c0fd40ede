// The customer lookup over a company of 200,000 customers against one of
// 2,000 in the same table, window by window: opening at the customer chosen
// last, a typed search in each order (an exact CNPJ/CPF included), then
// scrolling down and back up across window boundaries. The window reads only
// the rows it shows, so the large company should cost about what the small
// one does. Prints each window's times and ratio and exits with 1 when a
// ratio is above the target; the contains ("*") searches read every row of
// the company and are printed apart, without a target.
#include "parties/ucons_cliente.h"
#include "services/globais.h"

#include "bench/support/telas.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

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

// One window of the lookup: `passo` run on a new lookup of the customers,
// in the small (0) or the large company (1).
benchsupport::CasoEmpresas janela(const db::Database& banco, const char* nome,
                                  std::function<void(JanelaConsulta&)> passo)
{
    return {nome, [&banco, passo](int qual) {
                EmpresaAtual = gEmpresa[qual];
                JanelaConsulta j(banco, Tfrmcons_cliente::declaracao());
                passo(j);
                benchmark::DoNotOptimize(j.rowCount());
            }};
}

// A typed search in order `ordem`.
std::function<void(JanelaConsulta&)> busca(int ordem, QString texto)
{
    return [ordem, texto](JanelaConsulta& j) {
        j.definirOrdem(ordem);
        j.listar(texto);
        benchmark::DoNotOptimize(j.codigoAtual());
    };
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoEmpresas base(QStringLiteral("bench_lookup_cliente.fdb"),
                                     QStringLiteral("200,000 and 2,000 customers"),
                                     {{QStringLiteral("grande"), clientes(gEmpresa[1], 200000)},
                                      {QStringLiteral("pequena"), clientes(gEmpresa[0], 2000)}});
    const db::Database& banco = base.banco;
    std::vector<benchsupport::CasoEmpresas> casos{
        // Opening at the customer chosen last, by name.
        janela(banco, "opening at the last chosen", busca(0, QStringLiteral("CLIENTE 1500"))),
        janela(banco, "code", busca(-1, QStringLiteral("1500"))),
        janela(banco, "trade name", busca(1, QStringLiteral("FANT 7"))),
        janela(banco, "city", busca(2, QStringLiteral("CIDADE 20"))),
        janela(banco, "CNPJ/CPF", busca(3, cnpjDe(1234))),
        // Scrolling from a name with rows enough on both sides in the small
        // company too (some 550 before it), so both read the same windows:
        // from "CLIENTE 9" the small company's list ended after one window
        // and its later moves read nothing.
        janela(banco, "scrolling down and up",
               [](JanelaConsulta& j) {
                   busca(0, QStringLiteral("CLIENTE 15"))(j);
                   for (int i = 0; i < 5; ++i) {
                       j.setCurrentRow(j.rowCount() - 1);
                       j.descer();
                   }
                   for (int i = 0; i < 10; ++i)
                       j.subir();
                   benchmark::DoNotOptimize(j.codigoAtual());
               }),
    };
    const bool dentro = benchsupport::CompararCasos(casos, "2,000 customers", "200,000 customers", 5, 15,
                                                     benchsupport::LimiteJanelas);

    // The contains searches read every customer of the company: their times
    // are printed for the record only.
    double contem[2] = {0, 0};
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresa[qual];
        JanelaConsulta j(banco, Tfrmcons_cliente::declaracao());
        const auto t0 = std::chrono::steady_clock::now();
        j.listar(QStringLiteral("*COMERCIO 12"));
        j.definirOrdem(2);
        j.listar(QStringLiteral("*DADE 39"));
        benchmark::DoNotOptimize(j.rowCount());
        contem[qual] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    std::printf("contains searches (no target): 2,000 customers %.2f ms, 200,000 customers %.2f ms\n", contem[0],
                contem[1]);
    return dentro ? 0 : 1;
}
