#include "purchase_invoice/regras_registro_entrada.h"

#include "platform/os/numbers.h"
#include "receivables/regras_receita.h"

#include <cmath>

namespace registro_entrada {

double PesoLiquido(double bruto, double tara)
{
    const double liquido = bruto - tara;
    return std::isfinite(liquido) ? liquido : 0;
}

double ValorTotalItem(double unitario, double liquido)
{
    const double total = unitario * liquido;
    return std::isfinite(total) ? os::roundHalfAway(total, 2) : 0;
}

std::optional<FalhaItemRegistro> ConferirItemRegistro(const ItemRegistro& item)
{
    if (item.produto <= 0)
        return std::nullopt;
    if (!(item.pesoBruto > 0))
        return FalhaItemRegistro{QStringLiteral("Peso bruto não informado. Verifique..."), QStringLiteral("PESO_BRUTO")};
    if (!(item.pesoTara > 0))
        return FalhaItemRegistro{QStringLiteral("Peso tara não informado. Verifique..."), QStringLiteral("PESO_TARA")};
    if (!(item.pesoLiquido > 0))
        return FalhaItemRegistro{QStringLiteral("Peso líquido não informado. Verifique..."),
                                 QStringLiteral("PESO_LIQUIDO_FINAL")};
    if (!(item.valorUnitario > 0))
        return FalhaItemRegistro{QStringLiteral("Valor unitário não informado. Verifique..."),
                                 QStringLiteral("VALOR_UNITARIO")};
    return std::nullopt;
}

AceiteMaterial AceitarMaterialRegistro(const MaterialRegistro& m, bool porConsulta)
{
    if (m.cadastro == 1)
        return {true, {}};
    if (!m.existe)
        return {false, {}};
    if (m.tipoMateriaPrima == QLatin1String("2") && m.inativo == QLatin1String("1"))
        return {true, {}};
    if (m.tipoMateriaPrima != QLatin1String("1"))
        return {false, (porConsulta ? QStringLiteral("O Item %1 está inativo.") : QStringLiteral("O item %1 está inativo."))
                           .arg(m.descricao)};
    return {false, porConsulta ? QStringLiteral("O item %1 não está configurado como Matéria Prima.").arg(m.descricao)
                               : QStringLiteral("O item %1\r não está configurado como Matéria Prima. Verifique...")
                                     .arg(m.descricao)};
}

ControlesMotorista ControlesMotoristaRegistro(const QString& digitarMotorista)
{
    const bool digitado = digitarMotorista == QLatin1String("2");
    return {digitado, digitado};
}

QString LimitePlanoContasRegistro(const QString& contaCentroCusto) { return FimRamoPlanoContas(contaCentroCusto); }

QString PlanoContasDigitadoRegistro(const QString& selecionado, const QString& digitado)
{
    return CodigoPlanoContasNoRamo(selecionado, digitado);
}

QString ReferenciaTitulosRegistro(int numero, const QString& ticket)
{
    return QStringLiteral("EN %1 Ticket: %2").arg(numero).arg(ticket);
}

double TotalTitulosRegistro(const QList<double>& valores)
{
    qint64 decimos = 0; // ten-thousandths
    for (double v : valores)
        if (std::isfinite(v))
            decimos += std::llround(os::roundHalfAway(v, 4) * 10000.0);
    return static_cast<double>(decimos) / 10000.0;
}

} // namespace registro_entrada
