#pragma once
// Step 7 of the company's month: the month's SPED Fiscal and SINTEGRA files
// written by the functions their screens call, read through the layout
// validators (which share nothing with the writers) and their key records
// compared with the rows the month stored: the purchase entries and the
// sales invoices of the month, their items and the items' registrations.
#include "platform/db/database.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace mes_empresa {

// The month's closing inventory: a physical inventory dated the month's
// last day (its header as the inventory screen stores it) filled from the
// current balances by the screen's import. Answers its number.
int InventariarMes(const db::Database& banco, int empresa, const QDate& mes);

struct LivrosFiscais {
    int inventario = 0; // the physical inventory listed (block H, records 74); 0 for none
    QString sped, sintegra; // the files written
    QByteArray conteudoSped, conteudoSintegra;
    QStringList recusasSped; // what the SPED's data check refused before writing
    QStringList achadosSped, achadosSintegra; // the validators' findings, one line each
    int clientesComParticipante = 0; // customers given a participant code on the way
};

// Step 7: the SPED Fiscal and the SINTEGRA of the calendar month holding
// `mes`, written as the screens write them (the SPED's period and data
// checks, missing participant codes given as the user accepts it, the files
// to the station's folders), then validated. A SPED the checks refuse (a
// month without a layout held, data missing) is not written: `sped` stays
// empty and `recusasSped` says why. Raises when a writer fails. With an
// `inventario`, both files list it (motive 01, the period's end).
LivrosFiscais EscreverLivrosFiscais(const db::Database& banco, int empresa, const QDate& mes, int inventario = 0);

// Every difference between the key records of the files written and the
// rows the month stored, one line each (empty: they agree): the company and the period
// (0000, 10); each purchase entry posted in the month (C100 and C170, 50 and
// 54) and each sales invoice billed in it (C100 and C190, 50 and 54), with
// their values, keys, participants, freight and items; the items' registrations (0200
// and 75) and participants (0150); nothing of another month or not billed;
// the inventory listed, item by item (H005 and H010, 74).
QStringList ConferirLivrosFiscais(const db::Database& banco, int empresa, const QDate& mes, const LivrosFiscais& livros);

} // namespace mes_empresa
