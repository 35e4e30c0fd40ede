#pragma once
// Rules of the entry register of weighed loads: the item's weights and
// total, the checks before an item is stored, the material accepted, the
// driver switch, the account typed under a cost centre, and the values the
// register hands to its payable titles. Pure functions.
#include <QList>
#include <QString>

#include <optional>

namespace registro_entrada {

// Net weight: gross less tare, unrounded; 0 when it cannot be computed.
double PesoLiquido(double bruto, double tara);
// Unit value times net weight, rounded to two decimals.
double ValorTotalItem(double unitario, double liquido);

struct ItemRegistro {
    int produto = 0;
    double pesoBruto = 0;
    double pesoTara = 0;
    double pesoLiquido = 0;
    double valorUnitario = 0;
};
// Why an item may not be stored and the column the cursor goes to.
struct FalhaItemRegistro {
    QString mensagem;
    QString coluna;
};
// An item without material is never refused (it is dropped after the post).
std::optional<FalhaItemRegistro> ConferirItemRegistro(const ItemRegistro& item);

// The material typed or chosen in the grid.
struct MaterialRegistro {
    bool existe = false;
    int cadastro = 0;
    QString descricao;
    QString tipoMateriaPrima; // "2": raw material
    QString inativo;          // "1": active
};
struct AceiteMaterial {
    bool aceito = false;
    QString mensagem; // empty: nothing to tell
};
// Code 1 goes unchecked. porConsulta: chosen in the lookup, whose texts
// differ from the typed code's.
AceiteMaterial AceitarMaterialRegistro(const MaterialRegistro& m, bool porConsulta);

// PARSIS.REG_ENTRADA_DIGITAR_MOTORISTA: "2" types the driver's name and the
// plates; otherwise the name comes from the driver and the plates from lists.
struct ControlesMotorista {
    bool nomeDigitado = false;
    bool placasLivres = false;
};
ControlesMotorista ControlesMotoristaRegistro(const QString& digitarMotorista);

// The bound of the chart-of-accounts lookup a cost centre's expense account opens.
QString LimitePlanoContasRegistro(const QString& contaCentroCusto);
// The account typed while a cost centre chose its branch (none: as typed).
QString PlanoContasDigitadoRegistro(const QString& selecionado, const QString& digitado);

// "EN 12 Ticket: 345"
QString ReferenciaTitulosRegistro(int numero, const QString& ticket);
// Sum of the items' totals, each taken with four decimals, summed exactly.
double TotalTitulosRegistro(const QList<double>& valores);

} // namespace registro_entrada
