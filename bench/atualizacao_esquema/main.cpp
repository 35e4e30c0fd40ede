// The schema upgrade's fill of the columns a database of an earlier layout
// lacks (the customer's name and the open state of each receivable title,
// the customer's copy on each order), on a company of 200,000 titles against
// one of 2,000 (one customer per forty titles, one order per ten titles).
// The fill is set-based, so the time per title should stay about the same
// and the run should send as many statements at both sizes. Each iteration
// upgrades a fresh copy of the earlier database; only the fill is timed.
// Prints both, the ratio per title and the statement counts.
#include "maintenance/atualizacao_esquema.h"
#include "platform/db/error.h"
#include "platform/db/script.h"

#include "bench/support/atualizacao_medida.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

// The schema files of the earlier layout (generated with the build).
extern const char* const PastaEsquemaAnterior;

namespace {

const int gTitulos[2] = {2000, 200000};

QString linhas(int titulos)
{
    return QStringLiteral(R"sql(
INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO, GERA_CODIGO_BARRA) VALUES (1, 'EMPRESA 1', '1', '1');
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= %1 / 40 + 1) DO BEGIN
    INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF)
    VALUES (1, :I, 'CLIENTE ' || :I || ' LTDA', LPAD(:I, 14, '0'));
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %1) DO BEGIN
    INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ)
    VALUES (1, 'NF', MOD(:I, %1 / 40 + 1) + 1, :I, 1, 1);
    IF (MOD(:I, 10) = 0) THEN
      INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE) VALUES (1, :I / 10, MOD(:I, %1 / 40 + 1) + 1);
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(titulos);
}

std::vector<db::Script> esquemaAnterior(int titulos)
{
    const QDir pasta(QString::fromUtf8(PastaEsquemaAnterior));
    std::vector<db::Script> s;
    for (const QString& arquivo : pasta.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(pasta.filePath(arquivo));
        f.open(QIODevice::ReadOnly);
        s.push_back({arquivo, QString::fromUtf8(f.readAll())});
    }
    s.push_back({QStringLiteral("linhas"), linhas(titulos)});
    return s;
}

// Only the fill of the derived columns is timed.
void medir(AtualizacaoEsquema& motor, benchsupport::TrechoAtualizacao& trecho)
{
    const QString passoDerivados = QStringLiteral("derivados_cliente_receber_pedido_venda");
    bool medindo = false;
    motor.aposEstrutura = [&](const QString& passo) {
        medindo = passo == passoDerivados;
        if (medindo)
            trecho.inicio = std::chrono::steady_clock::now();
    };
    try {
        trecho.comandos = motor.Executar([&](const QString&) {
            if (medindo) {
                trecho.fim = std::chrono::steady_clock::now();
                medindo = false;
            }
        });
    } catch (const std::exception& e) {
        trecho.erro = e.what();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchsupport::RodarAtualizacao(argc, argv, "BM_Preenchimento", gTitulos, esquemaAnterior, "title", medir);
    return 0;
}
