/*
 * Declares the step functions of the upgrade up to 0.52, each working through the given
 * TAktualizacjaBazy, and the table of the nine default rights groups. Krok0400 writes those groups
 * as accounts with their rights, and KrokiDo052 lists the steps with their versions.
 */
#pragma once
// The steps of the first group of the upgrade (up to 0.52), shared by its files.
class TAktualizacjaBazy;

namespace AktualizacjaBazy052 {

// In KrokiDo052, a Blok step is listed before the Krok step that carries the same version.
void Prolog(TAktualizacjaBazy& a);
void Krok0200(TAktualizacjaBazy& a);
void Krok0210(TAktualizacjaBazy& a);
void Krok0220(TAktualizacjaBazy& a);
void Krok0230(TAktualizacjaBazy& a);
void Krok0240(TAktualizacjaBazy& a);
void Krok0250(TAktualizacjaBazy& a);
void Krok0260(TAktualizacjaBazy& a);
void Blok0270(TAktualizacjaBazy& a);
void Krok0270(TAktualizacjaBazy& a);
void Krok0280(TAktualizacjaBazy& a);
void Krok0290(TAktualizacjaBazy& a);
void Krok0300(TAktualizacjaBazy& a);

void Krok0310(TAktualizacjaBazy& a);
void Krok0320(TAktualizacjaBazy& a);
void Blok0330(TAktualizacjaBazy& a);
void Krok0330(TAktualizacjaBazy& a);
void Krok0340(TAktualizacjaBazy& a);
void Blok0350(TAktualizacjaBazy& a);
void Krok0350(TAktualizacjaBazy& a);
void Krok0360(TAktualizacjaBazy& a);
void Krok0370(TAktualizacjaBazy& a);
void Krok0380(TAktualizacjaBazy& a);
void Krok0390(TAktualizacjaBazy& a);
void Krok0400(TAktualizacjaBazy& a);
void Krok0410(TAktualizacjaBazy& a);
void Krok0420(TAktualizacjaBazy& a);
void Krok0430(TAktualizacjaBazy& a);
void Krok0440(TAktualizacjaBazy& a);
void Krok0450(TAktualizacjaBazy& a);
void Krok0460(TAktualizacjaBazy& a);
void Krok0470(TAktualizacjaBazy& a);
void Krok0490(TAktualizacjaBazy& a);
void Krok0500(TAktualizacjaBazy& a);
void Krok0510(TAktualizacjaBazy& a);
void Krok0520(TAktualizacjaBazy& a);

// The rights strings of the default groups of 0.40 (ten bytes each).
struct GrupaDomyslna {
  // The login written to USER_.USERID for the group account.
  const char16_t* USERID;
  // The text written to USER_.POSITION_ for the group account.
  const char16_t* POSITION_;
  // Blank-separated hex pairs, turned into bytes by zHex; RIGHTS_W has the same form.
  const char* RIGHTS_R;  // hexadecimal
  const char* RIGHTS_W;
};
// Nine entries, the same count the rights loop of Krok0400 runs over.
extern const GrupaDomyslna GrupyDomyslne[9];

}  // namespace AktualizacjaBazy052
