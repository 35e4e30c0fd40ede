#pragma once
// Fixture of the human-resources screen tests: a data module on the test's
// engine, a company of the test's own with its parameters, every screen of
// the folder registered and allowed, and rows typed straight into the tables.
#include "frames/formularios.h"
#include "hr/ucad_departamento.h"
#include "services/globais.h"
#include "services/relogio.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QDateTime>
#include <QRegularExpression>

class TelasRH : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 30)); });
        RegistrarTelasRH();
        concederAcesso({"frmcad_departamento", "frmcad_cargo", "frmcad_situacao_solicitacao_emprego",
                        "frmcad_horario_trabalho", "frmcad_funcionario", "frmrel_mapa_funcionario",
                        "frmcad_solicitacao_emprego"});
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, CNPJ, SALARIO_MINIMO, PERCENTUAL_ADICIONAL_NOTURNO, "
                 "PERCENTUAL_ENCARGOS_SOCIAIS) VALUES (:E, 'MALHARIA TESTE LTDA', '12.345.678/0001-95', 1320, 20, 80)",
                 {{"E", EmpresaAtual}});
        dm->AbrirParametrosEmpresa();
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }

    void lista(const char* tabela, int codigo, const QString& descricao)
    {
        executar(QStringLiteral("INSERT INTO %1 (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, :D)")
                     .arg(QString::fromLatin1(tabela)),
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", descricao}});
    }
    // A department, a position, a schedule and a postal code to point at.
    void referencias()
    {
        lista("DEPARTAMENTO", 1, QStringLiteral("PRODUCAO"));
        lista("CARGO", 1, QStringLiteral("COSTUREIRA"));
        lista("HORARIO_TRABALHO", 1, QStringLiteral("COMERCIAL"));
        executar("UPDATE OR INSERT INTO CEP (CADASTRO, CIDADE, ESTADO) VALUES ('89.010-000', 'BLUMENAU', 'SC') "
                 "MATCHING (CADASTRO)");
    }
    void funcionario(int codigo, const QString& nome, const QVariantMap& outros = {})
    {
        inserirLinha(QStringLiteral("FUNCIONARIO"),
                     {{"EMPRESA", EmpresaAtual}, {"CADASTRO", codigo}, {"NOME", nome}, {"INATIVO", "1"}}, outros);
    }
    QStringList historico()
    {
        return linhas("SELECT STATUS, REFERENCIA FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO",
                      {{"E", EmpresaAtual}});
    }
};

namespace telasrh {

// HN, HF, HE, HE 100% and DSR of a whole time sheet as printed; empty when
// the total line is not there.
inline QStringList totaisImpressos(const QString& texto)
{
    static const QRegularExpression total(QStringLiteral(
        "T\\.O\\.T\\.A\\.L\\. G\\.E\\.R\\.A\\.L\\.\\.\\.\\.:\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)"));
    const QRegularExpressionMatch m = total.match(texto);
    if (!m.hasMatch())
        return {};
    return {m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5)};
}

} // namespace telasrh
