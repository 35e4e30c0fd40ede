#include "treasury/custo_centro_custo.h"

#include "platform/db/query.h"
#include "platform/os/numbers.h"

namespace {

VerificacaoLinhaCentro recusa(const char* mensagem)
{
    return {false, QString::fromUtf8(mensagem)};
}

} // namespace

double CustoMedioMaoObra(const QList<LinhaFuncionarioCentro>& linhas)
{
    int integrais = 0;
    double somaIntegrais = 0;
    double parciais = 0;
    for (const LinhaFuncionarioCentro& l : linhas) {
        if (os::roundMoney(l.percentual) == 100.0) {
            ++integrais;
            somaIntegrais += l.custoHora;
        } else {
            parciais += l.custoHora / 100.0 * l.percentual;
        }
    }
    const double media = integrais > 0 ? somaIntegrais / integrais : 0.0;
    return os::roundMoney(media + parciais);
}

VerificacaoLinhaCentro VerificarLinhaFuncionario(bool funcionarioExiste, double custoHora, double percentual)
{
    if (!funcionarioExiste)
        return {false, {}};
    if (os::roundMoney(custoHora) <= 0)
        return recusa("Custo da Hora Mensal do Funcionário não Informado. Verifique...");
    if (os::roundMoney(percentual) <= 0)
        return recusa("% Perc. Custo Hora do Funcionário não Informado. Verifique...");
    return {};
}

VerificacaoLinhaCentro VerificarLinhaPlanoContas(bool contaExiste, double percentual)
{
    if (!contaExiste)
        return {false, {}};
    const double p = os::roundMoney(percentual);
    if (p <= 0 || p > 100)
        return recusa("% Perc. Plano de Contas inválido. Verifique...");
    return {};
}

VerificacaoLinhaCentro VerificarLinhaCentroAuxiliar(const LinhaCentroAuxiliar& linha)
{
    if (!linha.centroExiste)
        return {false, {}};
    const double p = os::roundMoney(linha.percentual);
    if (p <= 0)
        return recusa("Percentual do Centro de Custo não Informado. Verifique...");
    if (linha.repetido)
        return recusa("Centro de Custo já foi Informado Anteriormente. Verifique...");
    if (linha.proprio)
        return recusa("Centro de Custo já foi Informado Anteriormente como Centro de Custo Pai. Verifique...");
    if (!linha.auxiliar)
        return {false, MensagemCentroSomenteAuxiliar};
    if (p > 100)
        return recusa("% Perc. Centro de Custo inválido. Verifique...");
    return {};
}

double AtualizarCustoMedioMaoObra(db::Transaction& tr, int empresa, int centro)
{
    db::Query linhas(tr, QStringLiteral("SELECT CUSTO_HORA_MENSAL, PERCENTUAL_CUSTO_HORA_MENSAL "
                                        "FROM IT_CENTRO_CUSTO WHERE EMPRESA = :EMPRESA AND CENTRO_CUSTO = :CENTRO"));
    linhas.setInt(QStringLiteral("EMPRESA"), empresa);
    linhas.setInt(QStringLiteral("CENTRO"), centro);
    linhas.open();
    QList<LinhaFuncionarioCentro> funcionarios;
    for (linhas.first(); !linhas.eof(); linhas.next())
        funcionarios.append({linhas.field(0).asDouble(),
                             linhas.field(1).asDouble()});
    const double custo = CustoMedioMaoObra(funcionarios);
    db::Query grava(tr, QStringLiteral("UPDATE CENTRO_CUSTO SET CUSTO_MEDIO_MAO_OBRA = :CUSTO "
                                       "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CENTRO"));
    grava.setDouble(QStringLiteral("CUSTO"), custo);
    grava.setInt(QStringLiteral("EMPRESA"), empresa);
    grava.setInt(QStringLiteral("CENTRO"), centro);
    grava.execute();
    return custo;
}
